#include "imaging/io/formats/avi/AviRead.h"

#include <algorithm>
#include <array>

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

bool TAviReader::Open(TStream& Stream) {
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
    for (std::int32_t in = riff.Data + 4; ReadChunkHeader(Stream, in, riffEnd, chunk); in = chunk.Next) {
      if (chunk.Id != FourCC("LIST")) continue;
      const std::uint32_t type = ListType(Stream, chunk);
      if (type == FourCC("hdrl") && first) {
        if (!ReadHeaderList(chunk.Data + 4, chunk.Data + chunk.Size)) return false;
      } else if (type == FourCC("movi") && videoNumber_ >= 0) {
        ReadMovieList(chunk.Data + 4, chunk.Data + chunk.Size, 0);
      }
      if (chunk.Next <= in) break;
    }
    if (first && videoNumber_ < 0) return false;
    first = false;
    if (riff.Next <= at) break;
  }
  return videoNumber_ >= 0;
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
  for (std::int32_t at = Begin; ReadChunkHeader(*stream_, at, End, chunk) && chunk.Next > at; at = chunk.Next) {
    if (chunk.Id == FourCC("LIST")) {
      if (Depth < kMaxListDepth && ListType(*stream_, chunk) == FourCC("rec "))
        ReadMovieList(chunk.Data + 4, chunk.Data + chunk.Size, Depth + 1);
      continue;
    }
    const std::uint32_t kind = chunk.Id >> 16;
    const bool frameChunk = kind == (FourCC("00db") >> 16) || kind == (FourCC("00dc") >> 16);
    if (frameChunk && StreamNumberOf(chunk.Id) == videoNumber_) chunks_.push_back({chunk.Data, chunk.Size, chunk.Clipped});
  }
}

bool TAviReader::ReadFrame(std::int32_t Index, std::vector<std::uint8_t>& Data) {
  if (!stream_ || Index < 0 || Index >= FrameCount()) return false;
  // A chunk cut short is a damaged frame, not a dropped one.
  while (Index >= 0 && chunks_[static_cast<std::size_t>(Index)].Size == 0 && !chunks_[static_cast<std::size_t>(Index)].Cut)
    --Index;
  if (Index < 0) return false;
  const TChunk& chunk = chunks_[static_cast<std::size_t>(Index)];
  return !chunk.Cut && ReadChunkBytes(*stream_, chunk.Offset, chunk.Size, Data);
}
