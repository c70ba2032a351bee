// The single-image view's selection stream: mask size, the outline's points and box, the
// selection flag, then the mask (depth, box, Full, rows as stored: bottom row first).
// Integers are signed 32-bit little-endian.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "imaging/views/single/RastekView.h"
#include "platform/rtl/objects/Streams.h"

namespace {

// Shifting the unsigned value gives the same bytes on every machine and for negative numbers too:
// 258 is written as 2, 1, 0, 0.
void WriteInt(TStream& stream, std::int32_t value) {
  std::uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  stream.WriteBuffer(bytes, 4);
}

void WriteFlag(TStream& stream, bool value) {
  const std::uint8_t byte = value ? 1 : 0;
  stream.WriteBuffer(&byte, 1);
}

// Reads without raising: false when the stream ends first.
class SelectionReader {
 public:
  explicit SelectionReader(TStream& stream) : stream_(stream) {}
  bool Int(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (stream_.Read(bytes, 4) != 4) return false;
    // The top byte is shifted as unsigned, because 128 or more moved up by 24 bits would not fit a
    // signed int.
    value = static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
  }
  // Only 0 and 1 are flags.
  bool Flag(bool& value) {
    std::uint8_t byte = 0;
    if (stream_.Read(&byte, 1) != 1 || byte > 1) return false;
    value = byte == 1;
    return true;
  }
  std::int64_t Remaining() { return static_cast<std::int64_t>(stream_.Size()) - stream_.Position(); }
  // The length is checked before reading, so a stream that is too short leaves the buffer
  // untouched. A count of zero succeeds without a read, as a mask without rows needs.
  bool Bytes(void* buffer, std::int64_t count) {
    if (count > Remaining()) return false;
    return count == 0 || stream_.Read(buffer, static_cast<std::int32_t>(count)) == count;
  }

 private:
  TStream& stream_;
};

// Holds what was read until all of it has passed its checks, so that a broken stream does not
// leave the view with half a selection.
struct StoredSelection {
  std::vector<TPoint> points;
  std::int32_t box[4] = {};
  bool hasSelection = false;
  std::int32_t bitsPerPixel = 0;
  std::int32_t maskBox[4] = {};
  bool full = false;
  std::vector<std::uint8_t> rows;
};

// Rows are padded to whole 32-bit words: 100 pixels take (100 + 31) / 32 * 4 = 16 bytes at 1 bit
// and 100 bytes at 8 bits. The sum is done in 64 bits so that wide rows do not overflow.
std::int64_t MaskRowLength(std::int32_t width, std::int32_t bitsPerPixel) {
  return (static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

// Everything after the size, checked before the view is touched.
bool ReadSelection(SelectionReader& in, std::int32_t width, std::int32_t height, StoredSelection& s) {
  std::int32_t count = 0;
  // A point takes 8 bytes, so the count is held against what is left in the stream before memory
  // is set aside for it.
  if (!in.Int(count) || count < 0 || static_cast<std::int64_t>(count) * 8 > in.Remaining()) return false;
  s.points.resize(static_cast<std::size_t>(count));
  for (TPoint& p : s.points) {
    if (!in.Int(p.x) || !in.Int(p.y)) return false;
  }
  for (std::int32_t& v : s.box) {
    if (!in.Int(v)) return false;
  }
  if (!in.Flag(s.hasSelection) || !in.Int(s.bitsPerPixel)) return false;
  // The row length and the mask allocation that follow are based on this depth.
  if (s.bitsPerPixel != 1 && s.bitsPerPixel != 8) return false;
  for (std::int32_t& v : s.maskBox) {
    if (!in.Int(v)) return false;
  }
  // INT_MAX as the first value marks a mask without pixels; the other three are then not checked.
  // Any other box must lie within the image, with its last column and row included, hence the
  // strict comparison with width and height.
  const bool emptyBox = s.maskBox[0] == INT_MAX;
  const bool boxInside = s.maskBox[0] >= 0 && s.maskBox[0] <= s.maskBox[2] && s.maskBox[2] < width &&
                         s.maskBox[1] >= 0 && s.maskBox[1] <= s.maskBox[3] && s.maskBox[3] < height;
  if (!emptyBox && !boxInside) return false;
  if (!in.Flag(s.full)) return false;
  const std::int64_t bytes = MaskRowLength(width, s.bitsPerPixel) * height;
  // Checked before the resize, for the same reason as the point count.
  if (bytes > in.Remaining()) return false;
  s.rows.resize(static_cast<std::size_t>(bytes));
  return in.Bytes(s.rows.data(), bytes);
}

}  // namespace

// The order of the writes is the format: LoadSelectionFromStream and ReadSelection must take the
// values in the same order and widths. There is no version mark, so a change here has to be made
// there too, and streams written earlier would no longer load.
void TRastekView::SaveSelectionToStream(TStream& Stream) {
  WriteInt(Stream, SelectionMask.Width);
  WriteInt(Stream, SelectionMask.Height);
  WriteInt(Stream, GetPolySelCount());
  for (const TPoint& p : selPoly_.Points) {
    WriteInt(Stream, p.x);
    WriteInt(Stream, p.y);
  }
  for (std::int32_t v : {selPoly_.X1, selPoly_.Y1, selPoly_.X2, selPoly_.Y2}) WriteInt(Stream, v);
  WriteFlag(Stream, HasSelection);
  WriteInt(Stream, SelectionMask.BitsPerPixel);
  for (std::int32_t v : {SelectionMask.X1, SelectionMask.Y1, SelectionMask.X2, SelectionMask.Y2}) WriteInt(Stream, v);
  WriteFlag(Stream, SelectionMask.Full);
  const std::int64_t bytes = static_cast<std::int64_t>(SelectionMask.RowLen) * SelectionMask.Height;
  // A mask without pixel memory writes no rows, while the reader expects them for any size above
  // zero.
  if (bytes > 0 && SelectionMask.Bits != nullptr) Stream.WriteBuffer(SelectionMask.Bits, static_cast<std::int32_t>(bytes));
}

// On failure the view is unchanged, but the stream has moved on by whatever was read.
bool TRastekView::LoadSelectionFromStream(TStream& Stream) {
  SelectionReader in(Stream);
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The mask has one entry for each image pixel, so a selection fits only an image of the same
  // size.
  if (!in.Int(width) || !in.Int(height) || width != ImageWidth || height != ImageHeight) return false;
  StoredSelection stored;
  if (!ReadSelection(in, width, height, stored)) return false;
  selPoly_.Points = std::move(stored.points);
  selPoly_.X1 = stored.box[0];
  selPoly_.Y1 = stored.box[1];
  selPoly_.X2 = stored.box[2];
  selPoly_.Y2 = stored.box[3];
  HasSelection = stored.hasSelection;
  // The box and Full are assigned after the allocation, so that the stored values are the ones
  // that remain.
  SelectionMask.AllocateBits(width, height, stored.bitsPerPixel);
  SelectionMask.X1 = stored.maskBox[0];
  SelectionMask.Y1 = stored.maskBox[1];
  SelectionMask.X2 = stored.maskBox[2];
  SelectionMask.Y2 = stored.maskBox[3];
  SelectionMask.Full = stored.full;
  // The copy is limited to the smaller of both sizes, in case the mask's own row length differs
  // from the one computed by MaskRowLength.
  if (!stored.rows.empty() && SelectionMask.Bits != nullptr)
    std::memcpy(SelectionMask.Bits, stored.rows.data(), std::min(stored.rows.size(), static_cast<std::size_t>(SelectionMask.RowLen) * static_cast<std::size_t>(SelectionMask.Height)));
  // Visibility is not stored, so a loaded outline shows even if it was hidden when saved.
  selPoly_.Visible = true;
  Update();
  return true;
}
