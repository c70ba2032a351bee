/*
 * Writes an AVI file forwards, then goes back to fill in the values known only at the end. Begin
 * lays down headers of fixed layout with zeros in those places, AddFrame appends a chunk and
 * remembers its offset and size, and Finish turns these into the index and patches the zeros. The
 * calls must come in that order, on a stream that can seek and that nothing else moves in between.
 */
#include "imaging/io/formats/avi/AviWrite.h"

#include <algorithm>
#include <limits>

#include "imaging/io/formats/avi/FourCC.h"

namespace {

// The same number in two fields: this one goes into the main header's flags, the next into the
// flags of an index entry, where it marks a frame that decodes without the ones before it.
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kKeyFrame = 0x10;
// Offsets inside the headers, from the file's start, of the fields Finish fills in.
constexpr std::int32_t kRiffSizeAt = 4;
// Counted through the bytes Begin writes: the main header's data start at 32 and this is their
// fifth word, 32 + 4 * 4 = 48. A field added or removed in Begin moves these offsets.
constexpr std::int32_t kTotalFramesAt = 48;
constexpr std::int32_t kMaxBufferAt = 60;
constexpr std::int32_t kStreamLengthAt = 140;
constexpr std::int32_t kStreamBufferAt = 144;

class TByteBuffer {
 public:
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Id(const char (&c)[5]) { U32(FourCC(c)); }
  std::vector<std::uint8_t> bytes;
};

}  // namespace

void AviRateOfDelay(std::int32_t DelayMs, std::uint32_t& Rate, std::uint32_t& Scale) {
  // A delay of 0 or less counts as 1 ms, which also keeps the division defined. The division
  // rounds down: 40 ms gives 25 / 1, 300 ms gives 3 / 1, and 1500 ms takes the other branch as
  // 1000 / 1500.
  const std::int32_t delay = std::max(DelayMs, 1);
  if (delay <= 1000) {
    Rate = static_cast<std::uint32_t>(1000 / delay);
    Scale = 1;
  } else {
    // Whole frames per second would be 0, a rate no reader can divide by.
    Rate = 1000;
    Scale = static_cast<std::uint32_t>(delay);
  }
}

// A width of 5 has 15 bytes of pixels: (120 + 31) / 32 = 4 words, so 16 bytes.
std::int64_t TAviWriter::RowBytes(std::int32_t Width) { return ((static_cast<std::int64_t>(Width) * 24 + 31) / 32) * 4; }

bool TAviWriter::WriteAll(const std::vector<std::uint8_t>& Bytes) {
  return Bytes.empty() || stream_->Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size())) ==
                              static_cast<std::int32_t>(Bytes.size());
}

bool TAviWriter::Begin(TStream& Stream, const TAviWriteFormat& Format) {
  // Checked before any member changes, so a refused format leaves the writer as it was.
  if (Format.Width <= 0 || Format.Height <= 0 || Format.Rate == 0 || Format.Scale == 0) return false;
  const std::int64_t image = RowBytes(Format.Width) * Format.Height;
  if (image > std::numeric_limits<std::int32_t>::max()) return false;
  stream_ = &Stream;
  format_ = Format;
  start_ = Stream.Position();
  index_.clear();
  largest_ = 0;
  const auto width = static_cast<std::uint32_t>(Format.Width);
  const auto height = static_cast<std::uint32_t>(Format.Height);
  const std::uint32_t microSeconds = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(1000000ull * Format.Scale / Format.Rate, std::numeric_limits<std::uint32_t>::max()));
  TByteBuffer b;
  b.Id("RIFF");
  b.U32(0);
  b.Id("AVI ");
  b.Id("LIST");
  b.U32(192);
  b.Id("hdrl");
  b.Id("avih");
  b.U32(56);
  b.U32(microSeconds);
  b.U32(0);
  b.U32(0);
  b.U32(kHasIndex);
  b.U32(0);  // total frames
  b.U32(0);
  b.U32(1);  // streams
  b.U32(0);  // suggested buffer
  b.U32(width);
  b.U32(height);
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.Id("LIST");
  b.U32(116);
  b.Id("strl");
  b.Id("strh");
  b.U32(56);
  b.Id("vids");
  b.U32(Format.MotionJpeg ? FourCC("MJPG") : 0);
  b.U32(0);  // flags
  b.U16(0);  // priority
  b.U16(0);  // language
  b.U32(0);  // initial frames
  b.U32(Format.Scale);
  b.U32(Format.Rate);
  b.U32(0);  // start
  b.U32(0);  // length
  b.U32(0);  // suggested buffer
  b.U32(0xFFFFFFFFu);  // quality: the codec's default
  b.U32(0);  // sample size: frames vary
  b.U16(0);
  b.U16(0);
  // The stream's frame rectangle has 16-bit fields, so a larger size is clipped to 65535 here; the
  // bitmap header below holds it in full.
  b.U16(static_cast<std::uint16_t>(std::min<std::uint32_t>(width, 0xFFFF)));
  b.U16(static_cast<std::uint16_t>(std::min<std::uint32_t>(height, 0xFFFF)));
  b.Id("strf");
  b.U32(40);
  b.U32(40);
  b.U32(width);
  b.U32(height);
  b.U16(1);
  b.U16(24);
  b.U32(Format.MotionJpeg ? FourCC("MJPG") : 0);
  b.U32(static_cast<std::uint32_t>(image));
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.Id("LIST");
  b.U32(4);
  // Taken before the type is appended, so it points at "movi" itself, with the list's size field
  // in the 4 bytes before it. The size written above counts the type alone until Finish patches
  // it.
  moviList_ = start_ + static_cast<std::int32_t>(b.bytes.size());
  b.Id("movi");
  return WriteAll(b.bytes);
}

bool TAviWriter::AddFrame(const std::vector<std::uint8_t>& Data) {
  if (!stream_) return false;
  if (!format_.MotionJpeg && static_cast<std::int64_t>(Data.size()) != RowBytes(format_.Width) * format_.Height)
    return false;
  const std::int64_t at = stream_->Position();
  // The chunk, its padding, and the index entry Finish adds for it.
  const std::int64_t after = at + 8 + static_cast<std::int64_t>(Data.size()) + 1 + 16 * (index_.size() + 2) + 8;
  // The index is counted as 16 bytes for each earlier frame, this one and one to spare, plus its
  // 8-byte chunk header, so that Finish still has room below the 32-bit position limit.
  if (after > std::numeric_limits<std::int32_t>::max()) return false;
  TByteBuffer b;
  b.Id(format_.MotionJpeg ? "00dc" : "00db");
  b.U32(static_cast<std::uint32_t>(Data.size()));
  if (!WriteAll(b.bytes) || !WriteAll(Data)) return false;
  // Chunks start at even offsets. The pad byte is not part of the stored size: 5 bytes of data are
  // recorded as 5 and take up 6.
  if (Data.size() % 2 != 0 && !WriteAll({0})) return false;
  // The offset runs from the "movi" type to the chunk's header, so the first frame has 4. An entry
  // is added only once the whole chunk is written.
  index_.push_back({static_cast<std::uint32_t>(at - moviList_), static_cast<std::uint32_t>(Data.size())});
  largest_ = std::max(largest_, static_cast<std::uint32_t>(Data.size()));
  return true;
}

bool TAviWriter::Finish() {
  if (!stream_) return false;
  const std::int32_t moviEnd = stream_->Position();
  TByteBuffer b;
  b.Id("idx1");
  b.U32(static_cast<std::uint32_t>(index_.size() * 16));
  for (const TIndexEntry& entry : index_) {
    b.Id(format_.MotionJpeg ? "00dc" : "00db");
    b.U32(kKeyFrame);
    b.U32(entry.Offset);
    b.U32(entry.Size);
  }
  if (!WriteAll(b.bytes)) return false;
  const std::int32_t end = stream_->Position();
  const auto patch = [this](std::int32_t At, std::uint32_t Value) {
    TByteBuffer v;
    v.U32(Value);
    stream_->SetPosition(At);
    return WriteAll(v.bytes);
  };
  const auto frames = static_cast<std::uint32_t>(index_.size());
  const bool patched = patch(start_ + kRiffSizeAt, static_cast<std::uint32_t>(end - start_ - 8)) &&
                       patch(start_ + kTotalFramesAt, frames) && patch(start_ + kMaxBufferAt, largest_) &&
                       patch(start_ + kStreamLengthAt, frames) && patch(start_ + kStreamBufferAt, largest_) &&
                       patch(moviList_ - 4, static_cast<std::uint32_t>(moviEnd - moviList_));
  // Patching moved the position back into the headers; it returns to the file's end even when a
  // patch failed. Clearing the stream then makes AddFrame and Finish fail until the next Begin.
  stream_->SetPosition(end);
  stream_ = nullptr;
  return patched;
}

std::vector<std::uint8_t> AviUncompressedFrame(TRKBitmap& Frame) {
  const auto rowBytes = static_cast<std::size_t>(TAviWriter::RowBytes(Frame.Width));
  const auto pixelBytes = static_cast<std::size_t>(Frame.Width) * 3;
  // The vector starts zeroed, so the padding after each row's pixels needs no writing.
  std::vector<std::uint8_t> data(rowBytes * static_cast<std::size_t>(std::max(Frame.Height, 0)));
  for (std::int32_t row = 0; row < Frame.Height; ++row) {
    const std::uint8_t* line = Frame.GetScanLine(Frame.Height - 1 - row);
    std::copy_n(line, pixelBytes, data.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(row)));
  }
  return data;
}
