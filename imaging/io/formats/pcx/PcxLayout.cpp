/*
 * Converts between header bytes and TPcxHeader, and between run-length packets and plane lines.
 * Line asks Available before each byte or block it takes, and the two share the block, the place
 * in it and the count still to fetch. A run cut by the end of a line stays in the decoder, so
 * lines must be asked for in stored order. Encoding keeps no state, and its runs end with the
 * line.
 */
#include "imaging/io/formats/pcx/PcxLayout.h"

#include <algorithm>
#include <cstring>

#include "imaging/io/formats/FilterSupport.h"

namespace {
constexpr std::uint8_t kRunMark = 0xC0;
constexpr std::int32_t kMaxRun = 63;
constexpr std::int32_t kPaletteAt = 16;
}  // namespace

TPcxHeader ParsePcxHeader(const std::uint8_t* b) {
  TPcxHeader h;
  h.Manufacturer = b[0], h.Version = b[1], h.Encoding = b[2], h.BitsPerPixel = b[3];
  h.XMin = LeWord(b + 4), h.YMin = LeWord(b + 6), h.XMax = LeWord(b + 8), h.YMax = LeWord(b + 10);
  h.HRes = LeWord(b + 12), h.VRes = LeWord(b + 14);
  for (int i = 0; i < 16; ++i) {
    const std::uint8_t* e = b + kPaletteAt + 3 * i;
    // TRGB holds blue first and the header red first, so the three bytes are turned round.
    h.Palette[i] = TRGB{e[2], e[1], e[0]};
  }
  h.Planes = b[65];
  h.BytesPerLine = LeWord(b + 66);
  h.PaletteInfo = LeWord(b + 68);
  return h;
}

void FormatPcxHeader(const TPcxHeader& h, std::uint8_t* b) {
  std::memset(b, 0, kPcxHeaderSize);
  b[0] = h.Manufacturer, b[1] = h.Version, b[2] = h.Encoding, b[3] = h.BitsPerPixel;
  PutLeWord(b + 4, static_cast<std::uint32_t>(h.XMin)), PutLeWord(b + 6, static_cast<std::uint32_t>(h.YMin));
  PutLeWord(b + 8, static_cast<std::uint32_t>(h.XMax)), PutLeWord(b + 10, static_cast<std::uint32_t>(h.YMax));
  PutLeWord(b + 12, h.HRes), PutLeWord(b + 14, h.VRes);
  for (int i = 0; i < 16; ++i) {
    std::uint8_t* e = b + kPaletteAt + 3 * i;
    e[0] = h.Palette[i].r, e[1] = h.Palette[i].g, e[2] = h.Palette[i].b;
  }
  b[65] = h.Planes;
  PutLeWord(b + 66, h.BytesPerLine);
  PutLeWord(b + 68, h.PaletteInfo);
}

bool TPcxRunDecoder::Available() {
  if (at_ < block_.size()) return true;
  const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(left_, kStopReadBlockBytes));
  block_.resize(static_cast<std::size_t>(want));
  const std::int32_t got = want > 0 ? std::max(stream_.Read(block_.data(), want), 0) : 0;
  block_.resize(static_cast<std::size_t>(got));
  // A short or failed read drops the count to 0, so later calls report the end without reading
  // again.
  left_ = got < want ? 0 : left_ - got;
  at_ = 0;
  return got > 0;
}

bool TPcxRunDecoder::Line(std::uint8_t* out, std::int32_t count) {
  std::int32_t pos = 0;
  if (!coded_) {
    while (pos < count && Available()) {
      const auto n = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(count - pos), block_.size() - at_));
      std::copy_n(block_.data() + at_, n, out + pos);
      at_ += static_cast<std::size_t>(n);
      pos += n;
    }
    return pos == count;
  }
  const auto emit = [&](std::int32_t n, std::uint8_t value) {
    const std::int32_t now = std::min(n, count - pos);
    std::fill_n(out + pos, now, value);
    pos += now;
    // With 4 bytes left in the line, a run of 10 writes 4 and leaves 6 for the next call.
    carried_ = n - now;
    carriedByte_ = value;
  };
  emit(carried_, carriedByte_);
  while (pos < count) {
    if (!Available()) return false;
    const std::uint8_t b = block_[at_++];
    if (b < kRunMark) {
      out[pos++] = b;
      continue;
    }
    // The value byte may lie in the next block, so it needs its own check. 0xC5 0x20 gives five
    // bytes of 0x20.
    if (!Available()) return false;
    emit(b & kMaxRun, block_[at_++]);
  }
  return true;
}

void EncodePcxLine(const std::uint8_t* Src, std::int32_t Count, std::int32_t Step, std::vector<std::uint8_t>& Out) {
  const auto at = [&](std::int32_t i) { return Src[static_cast<std::ptrdiff_t>(i) * Step]; };
  for (std::int32_t i = 0; i < Count;) {
    const std::uint8_t b = at(i);
    std::int32_t n = 1;
    while (i + n < Count && n < kMaxRun && at(i + n) == b) ++n;
    // A lone byte of 0xC0 or more needs a packet too, or it would decode as a run mark: 0xC1
    // becomes 0xC1 0xC1. Seventy equal bytes b become 0xFF b 0xC7 b.
    if (n > 1 || b >= kRunMark) Out.push_back(static_cast<std::uint8_t>(kRunMark + n));
    Out.push_back(b);
    i += n;
  }
  if (Count % 2 != 0) Out.push_back(0);
}
