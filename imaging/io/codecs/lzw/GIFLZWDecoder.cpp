#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/StreamByteReader.h"

namespace {

constexpr std::int32_t kMaxCodes = 4096;
constexpr std::int32_t kMaxCodeWidth = 12;
constexpr std::int32_t kSmallestCodeSize = 2;
constexpr std::int32_t kLargestCodeSize = 8;

constexpr std::size_t kStopCheckBytes = std::size_t{1} << 20;

// The frame's data sub-blocks joined; the reader is left after the terminator, or at the
// end of the stream when the data are cut short. Whole: the terminator was read. A stop
// (GIFLZWStopped, looked at after each band of data) ends the joining short.
std::vector<std::uint8_t> JoinSubBlocks(TStreamByteReader& in, std::size_t most, bool& whole) {
  std::vector<std::uint8_t> data;
  // Room for the most the stream holds, so that growing never copies what was joined.
  data.reserve(most);
  int length = in.Get();
  std::size_t nextStopCheck = kStopCheckBytes;
  for (; length > 0; length = in.Get()) {
    if (data.size() >= nextStopCheck) {
      if (GIFLZWStopped()) break;
      nextStopCheck = data.size() + kStopCheckBytes;
    }
    const std::size_t at = data.size();
    data.resize(at + static_cast<std::size_t>(length));
    const std::int32_t got = in.Read(data.data() + at, length);
    if (got < length) {
      data.resize(at + static_cast<std::size_t>(got));
      break;
    }
  }
  whole = length == 0;
  return data;
}

// Codes packed least significant bit first.
class CodeSource {
 public:
  explicit CodeSource(const std::vector<std::uint8_t>& data) : data_(data) {}
  // -1 when the data hold fewer than Width more bits.
  std::int32_t Next(std::int32_t width) {
    while (held_ < width) {
      if (at_ == data_.size()) return -1;
      bits_ |= static_cast<std::uint32_t>(data_[at_++]) << held_;
      held_ += 8;
    }
    const auto code = static_cast<std::int32_t>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    held_ -= width;
    return code;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t at_ = 0;
  std::uint32_t bits_ = 0;
  std::int32_t held_ = 0;
};

// The strings of the code table, each as its last byte, its prefix code, its length and
// its first byte.
struct CodeTable {
  std::int16_t prefix[kMaxCodes];
  std::uint8_t last[kMaxCodes];
  std::uint8_t first[kMaxCodes];
  std::uint16_t length[kMaxCodes];
};

// Decodes into Out (Count bytes, already zero); stops at the end code, at the end of the
// data, at a code the table cannot have, at a stop and when Out is full. False when it stopped before
// Out was full: the data do not hold the frame's pixels.
bool DecodeCodes(const std::vector<std::uint8_t>& data, std::int32_t codeSize, std::uint8_t* out, std::size_t count) {
  auto table = std::make_unique<CodeTable>();
  const std::int32_t clear = 1 << codeSize, end = clear + 1, firstFree = clear + 2;
  for (std::int32_t c = 0; c < clear; ++c) {
    table->prefix[c] = -1;
    table->last[c] = table->first[c] = static_cast<std::uint8_t>(c);
    table->length[c] = 1;
  }
  CodeSource codes(data);
  std::int32_t width = codeSize + 1, next = firstFree, previous = -1;
  std::size_t at = 0;
  // Writes the string of Code ending at out[at + length - 1], keeping inside Out.
  const auto put = [&](std::int32_t code, std::size_t length) {
    for (std::size_t i = length; i-- > 0; code = table->prefix[code])
      if (at + i < count) out[at + i] = table->last[code];
  };
  // The stop is looked at whenever another band of output is done.
  std::size_t nextStopCheck = kStopCheckBytes;
  while (at < count) {
    if (at >= nextStopCheck) {
      if (GIFLZWStopped()) return false;
      nextStopCheck = at + kStopCheckBytes;
    }
    const std::int32_t code = codes.Next(width);
    if (code < 0 || code == end) return false;
    if (code == clear) {
      width = codeSize + 1;
      next = firstFree;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > clear) return false;
      out[at++] = static_cast<std::uint8_t>(code);
      previous = code;
      continue;
    }
    const bool known = code < clear || (code >= firstFree && code < next);
    if (!known && !(code == next && next < kMaxCodes)) return false;
    const std::uint8_t head = known ? table->first[code] : table->first[previous];
    if (next < kMaxCodes) {
      table->prefix[next] = static_cast<std::int16_t>(previous);
      table->last[next] = head;
      table->first[next] = table->first[previous];
      table->length[next] = static_cast<std::uint16_t>(table->length[previous] + 1);
      ++next;
      if (next == 1 << width && width < kMaxCodeWidth) ++width;
    }
    const std::size_t length = table->length[code];
    put(code, length);
    at += length;
    previous = code;
  }
  return true;
}

}  // namespace

void GIFLZWDecompress(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                      std::uint8_t* Indexes) {
  if (Height <= 0 || Width <= 0) return;
  const std::int64_t start = Stream.Position();
  TStreamByteReader in(Stream);
  const int codeSize = in.Get();
  if (codeSize < kSmallestCodeSize || codeSize > kLargestCodeSize) {
    in.Release();
    Stream.SetPosition(start);
    return;
  }
  bool whole = false;
  const std::vector<std::uint8_t> data =
      JoinSubBlocks(in, static_cast<std::size_t>(std::max<std::int64_t>(Stream.Size() - start, 0)), whole);
  in.Release();
  const std::size_t rowBytes = static_cast<std::size_t>(Width);
  const std::size_t count = rowBytes * static_cast<std::size_t>(Height);
  // A stop fails the frame as damaged data do: the stream has not moved. The zeroing of a
  // large frame's indexes, which first touches their memory, takes long.
  std::unique_ptr<std::uint8_t[]> stored;
  if (Interlaced) stored = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  std::uint8_t* out = Interlaced ? stored.get() : Indexes;
  if (GIFLZWStopped() || !ZeroGifIndexes(out, count)) {
    Stream.SetPosition(start);
    return;
  }
  const bool filled = DecodeCodes(data, codeSize, out, count);
  // Whole data that end before the frame's pixels (a frame taller than its data, a damaged
  // code) fail it, the one way the hook's callers learn failure: the stream has not moved.
  // Data cut short by the stream's end keep what they decoded; the caller sees the cut.
  if (!filled && (whole || GIFLZWStopped())) {
    Stream.SetPosition(start);
    return;
  }
  if (!Interlaced) return;
  std::size_t from = 0;
  std::int32_t copied = 0;
  bool ended = false;
  ForEachInterlacedRow(Height, [&](std::int32_t y) {
    if (ended) return;
    std::memcpy(Indexes + static_cast<std::size_t>(y) * rowBytes, stored.get() + from, rowBytes);
    from += rowBytes;
    ended = EndsStopBand(copied++) && GIFLZWStopped();
  });
  if (ended) Stream.SetPosition(start);
}

void RKInstallGIFLZW() {
  DefGIF_LZWDECOMPFUNC = GIFLZWDecompress;
  DefGIF_LZWCOMPFUNC = GIFLZWCompress;
}
