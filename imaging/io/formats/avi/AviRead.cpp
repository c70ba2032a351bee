#include "imaging/io/formats/avi/AviRead.h"

#include <algorithm>
#include <array>
#include <utility>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/avi/FourCC.h"

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A stream format larger than this is no bitmap header with a colour table.
constexpr std::int32_t kMaxFormatBytes = 1 << 16;
constexpr std::int32_t kBitmapInfoHeaderBytes = 40;
// "rec " lists inside the movie list nest; deeper nesting is no file a writer made.
constexpr int kMaxListDepth = 4;
// An index entry: chunk id, flags, offset, size.
constexpr std::size_t kIndexEntryBytes = 16;

// One chunk header read at Offset inside [.., End): its id, its size clipped to End, and
// where its data begins. False when the header does not fit.
struct TChunkHeader {
  std::uint32_t Id = 0;
  std::int32_t Data = 0;
  std::int32_t Size = 0;
  bool Clipped = false;
  // The next chunk's offset (chunks are padded to even sizes).
  std::int32_t Next = 0;
};

bool ReadChunkHeader(TStream& Stream, std::int32_t Offset, std::int32_t End, TChunkHeader& Chunk) {
  if (Offset < 0 || End - Offset < 8) return false;
  std::array<std::uint8_t, 8> b{};
  Stream.SetPosition(Offset);
  if (Stream.Read(b.data(), 8) != 8) return false;
  Chunk.Id = Le32(b.data());
  Chunk.Data = Offset + 8;
  const std::uint32_t declared = Le32(b.data() + 4);
  Chunk.Clipped = declared > static_cast<std::uint32_t>(End - Chunk.Data);
  Chunk.Size = static_cast<std::int32_t>(std::min<std::uint32_t>(declared, static_cast<std::uint32_t>(End - Chunk.Data)));
  const std::int64_t next = static_cast<std::int64_t>(Chunk.Data) + Chunk.Size + (Chunk.Size & 1);
  Chunk.Next = static_cast<std::int32_t>(std::min<std::int64_t>(next, End));
  return true;
}

bool ReadChunkBytes(TStream& Stream, std::int32_t Offset, std::int32_t Count, std::vector<std::uint8_t>& Data) {
  Data.resize(static_cast<std::size_t>(Count));
  Stream.SetPosition(Offset);
  return Count == 0 || Stream.Read(Data.data(), Count) == Count;
}

// The list type of a LIST or RIFF chunk (0 when it has none).
std::uint32_t ListType(TStream& Stream, const TChunkHeader& Chunk) {
  std::vector<std::uint8_t> type;
  if (Chunk.Size < 4 || !ReadChunkBytes(Stream, Chunk.Data, 4, type)) return 0;
  return Le32(type.data());
}

// "00dc", "01db", ...: the stream number of a data chunk, -1 for other ids.
std::int32_t StreamNumberOf(std::uint32_t Id) {
  const auto d0 = static_cast<char>(Id & 0xFF);
  const auto d1 = static_cast<char>((Id >> 8) & 0xFF);
  if (d0 < '0' || d0 > '9' || d1 < '0' || d1 > '9') return -1;
  return (d0 - '0') * 10 + (d1 - '0');
}

}  // namespace

bool TAviReader::Open(TStream& Stream, const TProgressRec& Progress) {
  progress_ = &Progress;
  walked_ = 0;
  stopped_ = false;
  const bool opened = Walk(Stream) && !stopped_;
  progress_ = nullptr;
  if (stopped_) chunks_.clear();
  return opened;
}

bool TAviReader::WalkStopped() {
  if (!stopped_ && EndsStopBand(walked_++) && ProgressStopped(*progress_)) stopped_ = true;
  return stopped_;
}

bool TAviReader::Walk(TStream& Stream) {
  stream_ = &Stream;
  video_ = TAviVideoStream();
  videoNumber_ = -1;
  chunks_.clear();
  const std::int32_t end = Stream.Size();
  TChunkHeader riff;
  bool first = true;
  // The file is a RIFF "AVI " chunk, followed in large files by RIFF "AVIX" chunks that
  // hold more movie data.
  for (std::int32_t at = 0; ReadChunkHeader(Stream, at, end, riff); at = riff.Next) {
    const std::uint32_t form = ListType(Stream, riff);
    if (riff.Id != FourCC("RIFF") || form != (first ? FourCC("AVI ") : FourCC("AVIX"))) break;
    const std::int32_t riffEnd = riff.Data + riff.Size;
    TChunkHeader chunk;
    TChunkHeader movie;
    TChunkHeader index;
    for (std::int32_t in = riff.Data + 4; ReadChunkHeader(Stream, in, riffEnd, chunk); in = chunk.Next) {
      if (first && chunk.Id == FourCC("idx1")) index = chunk;
      if (chunk.Id == FourCC("LIST")) {
        const std::uint32_t type = ListType(Stream, chunk);
        if (type == FourCC("hdrl") && first) {
          if (!ReadHeaderList(chunk.Data + 4, chunk.Data + chunk.Size)) return false;
        } else if (type == FourCC("movi") && videoNumber_ >= 0) {
          if (first) movie = chunk;
          ReadMovieList(chunk.Data + 4, chunk.Data + chunk.Size, 0);
        }
      }
      if (chunk.Next <= in) break;
    }
    if (first && videoNumber_ < 0) return false;
    // The index lists the chunks of the first movie list alone (larger files' continuations
    // are walked); a cut index may list fewer chunks than the walk found.
    if (first && index.Id != 0 && !index.Clipped && movie.Id != 0)
      ReadIndex(index.Data, index.Size, movie.Data, movie.Data + movie.Size);
    first = false;
    if (riff.Next <= at) break;
  }
  // A file cut before its first frame, or whose movie list is empty, holds no image.
  return videoNumber_ >= 0 && !chunks_.empty();
}

void TAviReader::ReadIndex(std::int32_t Begin, std::int32_t Size, std::int32_t Movie, std::int32_t MovieEnd) {
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(Size));
  stream_->SetPosition(Begin);
  if (ReadUnlessStopped(*stream_, entries.data(), Size, *progress_) != Size) {
    stopped_ = ProgressStopped(*progress_);
    return;
  }
  std::vector<TChunk> indexed;
  // Where each entry's chunk begins and ends as the entry has it, header included: the walk
  // of a movie list whose chunk sizes are damaged finds "chunks" inside other chunks' data.
  std::vector<std::pair<std::int64_t, std::int64_t>> spans;
  // Entry offsets count from the movie list's type, or (some writers) from the file's start:
  // the first video entry must find its chunk's id at one of them.
  std::int64_t base = -1;
  for (std::size_t e = 0; e + kIndexEntryBytes <= entries.size() && !WalkStopped(); e += kIndexEntryBytes) {
    const std::uint32_t id = Le32(entries.data() + e);
    if (!IsFrameChunk(id)) continue;
    const std::uint32_t offset = Le32(entries.data() + e + 8);
    const std::uint32_t size = Le32(entries.data() + e + 12);
    TChunkHeader chunk;
    if (base < 0) {
      for (const std::int64_t candidate : {std::int64_t{Movie}, std::int64_t{0}}) {
        const std::int64_t at = candidate + offset;
        if (at <= MovieEnd && ReadChunkHeader(*stream_, static_cast<std::int32_t>(at), MovieEnd, chunk) &&
            chunk.Id == id) {
          base = candidate;
          break;
        }
      }
      if (base < 0) return;
    }
    const std::int64_t at = base + offset;
    const bool found = at <= MovieEnd && ReadChunkHeader(*stream_, static_cast<std::int32_t>(at), MovieEnd, chunk);
    // A chunk whose header disagrees with its entry is damaged; the entries after it still
    // find theirs.
    const bool whole = found && chunk.Id == id && !chunk.Clipped && static_cast<std::uint32_t>(chunk.Size) == size;
    indexed.push_back({static_cast<std::int32_t>(std::min<std::int64_t>(at + 8, MovieEnd)),
                       whole ? chunk.Size : 0, !whole});
    spans.emplace_back(at, at + 8 + size);
  }
  if (base < 0 || stopped_) return;
  // A short index, or entries naming other chunks, must not hide frames the movie list
  // holds: the walk's chunks that no entry covers keep their places among the indexed ones,
  // each before the first indexed chunk that lies after it. Both are found by binary
  // searches, as a long file has hundreds of thousands of chunks.
  std::sort(spans.begin(), spans.end());
  // The furthest end of the spans up to each one.
  std::vector<std::int64_t> reach(spans.size());
  // The furthest offset of the indexed chunks up to each one.
  std::vector<std::int32_t> furthest(indexed.size());
  for (std::size_t i = 0; i < spans.size(); ++i)
    reach[i] = std::max(spans[i].second, i > 0 ? reach[i - 1] : spans[i].second);
  for (std::size_t i = 0; i < indexed.size(); ++i)
    furthest[i] = std::max(indexed[i].Offset, i > 0 ? furthest[i - 1] : indexed[i].Offset);
  std::vector<TChunk> merged;
  merged.reserve(indexed.size());
  std::size_t next = 0;
  for (const TChunk& walked : chunks_) {
    const std::int64_t header = std::int64_t{walked.Offset} - 8;
    const auto starts = std::upper_bound(spans.begin(), spans.end(), header,
                                         [](std::int64_t h, const auto& span) { return h < span.first; });
    const auto last = static_cast<std::size_t>(starts - spans.begin());
    if (last > 0 && reach[last - 1] > header) continue;
    const auto before = static_cast<std::size_t>(
        std::upper_bound(furthest.begin(), furthest.end(), walked.Offset) - furthest.begin());
    for (; next < before; ++next) merged.push_back(indexed[next]);
    merged.push_back(walked);
  }
  for (; next < indexed.size(); ++next) merged.push_back(indexed[next]);
  chunks_ = std::move(merged);
}

bool TAviReader::Damaged() const {
  return std::any_of(chunks_.begin(), chunks_.end(), [](const TChunk& c) { return c.Cut; });
}

bool TAviReader::ReadHeaderList(std::int32_t Begin, std::int32_t End) {
  TChunkHeader chunk;
  std::int32_t number = 0;
  for (std::int32_t at = Begin; ReadChunkHeader(*stream_, at, End, chunk) && chunk.Next > at; at = chunk.Next) {
    if (chunk.Id != FourCC("LIST") || ListType(*stream_, chunk) != FourCC("strl")) continue;
    if (ReadStreamList(chunk.Data + 4, chunk.Data + chunk.Size, number)) return true;
    ++number;
  }
  return true;
}

bool TAviReader::ReadStreamList(std::int32_t Begin, std::int32_t End, std::int32_t StreamNumber) {
  TChunkHeader chunk;
  bool video = false;
  for (std::int32_t at = Begin; ReadChunkHeader(*stream_, at, End, chunk) && chunk.Next > at; at = chunk.Next) {
    std::vector<std::uint8_t> data;
    if (chunk.Id == FourCC("strh")) {
      if (chunk.Size < 36 || !ReadChunkBytes(*stream_, chunk.Data, 36, data)) return false;
      if (Le32(data.data()) != FourCC("vids")) return false;
      video = true;
      video_.Handler = Le32(data.data() + 4);
      video_.Scale = Le32(data.data() + 20);
      video_.Rate = Le32(data.data() + 24);
    } else if (chunk.Id == FourCC("strf") && video) {
      if (chunk.Size < kBitmapInfoHeaderBytes || chunk.Size > kMaxFormatBytes) return false;
      if (!ReadChunkBytes(*stream_, chunk.Data, chunk.Size, video_.Format)) return false;
      videoNumber_ = StreamNumber;
      return true;
    }
  }
  return false;
}

void TAviReader::ReadMovieList(std::int32_t Begin, std::int32_t End, int Depth) {
  TChunkHeader chunk;
  for (std::int32_t at = Begin; !WalkStopped() && ReadChunkHeader(*stream_, at, End, chunk) && chunk.Next > at;
       at = chunk.Next) {
    if (chunk.Id == FourCC("LIST")) {
      if (Depth < kMaxListDepth && ListType(*stream_, chunk) == FourCC("rec "))
        ReadMovieList(chunk.Data + 4, chunk.Data + chunk.Size, Depth + 1);
      continue;
    }
    if (IsFrameChunk(chunk.Id)) chunks_.push_back({chunk.Data, chunk.Size, chunk.Clipped});
  }
}

bool TAviReader::IsFrameChunk(std::uint32_t Id) const {
  const std::uint32_t kind = Id >> 16;
  const bool frame = kind == (FourCC("00db") >> 16) || kind == (FourCC("00dc") >> 16);
  return frame && StreamNumberOf(Id) == videoNumber_;
}

bool TAviReader::ReadFrame(std::int32_t Index, std::vector<std::uint8_t>& Data, const TProgressRec& Progress) {
  if (!stream_ || Index < 0 || Index >= FrameCount()) return false;
  // A chunk cut short is a damaged frame, not a dropped one.
  while (Index >= 0 && chunks_[static_cast<std::size_t>(Index)].Size == 0 && !chunks_[static_cast<std::size_t>(Index)].Cut)
    --Index;
  if (Index < 0) return false;
  const TChunk& chunk = chunks_[static_cast<std::size_t>(Index)];
  if (chunk.Cut) return false;
  Data.resize(static_cast<std::size_t>(chunk.Size));
  stream_->SetPosition(chunk.Offset);
  return ReadUnlessStopped(*stream_, Data.data(), chunk.Size, Progress) == chunk.Size;
}
