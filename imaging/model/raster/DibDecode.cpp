#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>

#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/DrawDibWrappers.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/RGB.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VideoFrames.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr std::size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr int kMaxTable = 256;

struct TByteSpan {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// What the header says and where its parts lie, every part checked against the bytes.
struct TDibLayout {
  BITMAPINFOHEADER header;
  RGBQUAD table[kMaxTable];  // entries the DIB lacks are black
  std::uint32_t masks[3];
  TByteSpan pixels;
};

std::uint32_t LeDwordAt(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The pixel data: Bits when given, otherwise the bytes from offset `start` of the DIB.
std::optional<TByteSpan> DibPixelBytes(TByteSpan dib, std::uint64_t start, TByteSpan bits) {
  if (bits.data) return bits;
  if (start > dib.size) return std::nullopt;
  return TByteSpan{dib.data + start, dib.size - static_cast<std::size_t>(start)};
}

// Reads the header, colour table and masks of a DIB with plain (non-video) rows, and
// checks that the pixel data hold Height rows.
std::optional<TDibLayout> ReadLayout(TByteSpan dib, TByteSpan bits) {
  if (!dib.data || dib.size < kHeaderBytes) return std::nullopt;
  TDibLayout l{};
  std::memcpy(&l.header, dib.data, kHeaderBytes);
  const BITMAPINFOHEADER& h = l.header;
  if (h.biSize < kHeaderBytes || h.biSize > dib.size || h.biWidth <= 0 || h.biHeight <= 0) return std::nullopt;
  const std::uint32_t bc = h.biBitCount, comp = h.biCompression;
  if (comp > BI_BITFIELDS) return std::nullopt;
  std::uint64_t start = h.biSize;
  if (bc == 1 || bc == 4 || bc == 8) {
    const std::uint32_t full = 1u << bc;
    const std::uint32_t entries = h.biClrUsed == 0 ? full : h.biClrUsed;
    if (entries > full) return std::nullopt;
    start += std::uint64_t{entries} * sizeof(RGBQUAD);
    if (start > dib.size) return std::nullopt;
    std::memcpy(l.table, dib.data + h.biSize, entries * sizeof(RGBQUAD));
  } else if (bc == 16 || bc == 32) {
    if (comp == BI_BITFIELDS) {
      // The masks follow the 40-byte header; longer headers hold them at the same place.
      if (dib.size < kHeaderBytes + kBitfieldMaskBytes) return std::nullopt;
      for (int i = 0; i < 3; ++i) l.masks[i] = LeDwordAt(dib.data + kHeaderBytes + 4 * i);
      start = std::max<std::uint64_t>(start, kHeaderBytes + kBitfieldMaskBytes);
    } else if (bc == 16) {
      l.masks[0] = kRed555, l.masks[1] = kGreen555, l.masks[2] = kBlue555;
    } else if (comp != BI_RGB) {
      return std::nullopt;
    }
  } else if (bc != 24 || comp != BI_RGB) {
    return std::nullopt;
  }
  const std::optional<TByteSpan> pixels = DibPixelBytes(dib, start, bits);
  // Compared by division: rows x row length may not fit in 64 bits.
  if (!pixels || static_cast<std::uint64_t>(DibRowLength(h.biWidth, bc)) > pixels->size / static_cast<std::uint64_t>(h.biHeight))
    return std::nullopt;
  l.pixels = *pixels;
  return l;
}

// Shifts right by a positive count and left by a negative one; counts of 32 or more
// leave nothing.
std::uint32_t Shift(std::uint32_t value, int count) {
  if (count >= 32 || count <= -32) return 0;
  return count >= 0 ? value >> count : value << -count;
}

int Brightness(const RGBQUAD& q) { return q.rgbRed + q.rgbGreen + q.rgbBlue; }

void DecodeDibRow(const TDibLayout& l, const std::uint8_t* src, std::uint8_t* dst, std::int32_t rowLen) {
  const std::int32_t w = l.header.biWidth;
  auto* out = reinterpret_cast<TRGB*>(dst);
  auto put = [&](std::int32_t x, const RGBQUAD& q) { out[x] = TRGB{q.rgbBlue, q.rgbGreen, q.rgbRed}; };
  switch (l.header.biBitCount) {
    case 1: {
      // A set bit is white in the raster: a table that puts the brighter colour first
      // has its bits inverted.
      std::memcpy(dst, src, static_cast<std::size_t>(rowLen));
      if (Brightness(l.table[0]) > Brightness(l.table[1]))
        for (std::int32_t i = 0; i < rowLen; ++i) dst[i] = static_cast<std::uint8_t>(~dst[i]);
      return;
    }
    case 4:
      for (std::int32_t x = 0; x < w; ++x) put(x, l.table[x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F]);
      return;
    case 8:
      for (std::int32_t x = 0; x < w; ++x) put(x, l.table[src[x]]);
      return;
    case 16: {
      const int nR = _GetBitCount(static_cast<std::int32_t>(l.masks[0]));
      const int nG = _GetBitCount(static_cast<std::int32_t>(l.masks[1]));
      const int nB = _GetBitCount(static_cast<std::int32_t>(l.masks[2]));
      for (std::int32_t x = 0; x < w; ++x) {
        const std::uint32_t p = src[2 * x] | src[2 * x + 1] << 8;
        out[x].r = static_cast<std::uint8_t>(Shift(p & l.masks[0], nR + nG + nB - 8));
        out[x].g = static_cast<std::uint8_t>(Shift(p & l.masks[1], nG + nB - 8));
        out[x].b = static_cast<std::uint8_t>(Shift(p & 0xFF & l.masks[2], -(8 - nB)));
      }
      return;
    }
    case 24: std::memcpy(dst, src, static_cast<std::size_t>(w) * 3); return;
    default:  // 32
      for (std::int32_t x = 0; x < w; ++x) std::memcpy(out + x, src + 4 * x, 3);
      return;
  }
}

// Allocates the raster and checks that it is what was asked for.
bool AllocateRaster(TRKBaseBitmap* raster, std::int32_t w, std::int32_t h, TRKPixelFormat format) {
  raster->Allocate(w, h, format);
  return raster->GetWidth() == w && raster->GetHeight() == h && raster->GetPixelFormat() == format &&
         raster->GetScanLine(0) != nullptr;
}

// A video frame whose header and byte count have been checked.
struct TVideoFrame {
  const TVideoFormat* format;
  std::int32_t width, rows;
  bool topDown;
  TByteSpan pixels;
  std::int32_t bitCount;
};

std::optional<TVideoFrame> ReadVideoFrame(const TVideoFormat& f, TByteSpan dib, TByteSpan bits) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data, kHeaderBytes);
  // The result is the bit count, so a frame without one would read as refused after the
  // raster had been overwritten.
  if (h.biSize < kHeaderBytes || h.biSize > dib.size || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == INT32_MIN || h.biBitCount == 0)
    return std::nullopt;
  // A top-down frame is stored with a negative height; the raster takes its magnitude.
  const std::int32_t rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const std::optional<TByteSpan> pixels = DibPixelBytes(dib, h.biSize, bits);
  const std::int64_t need = f.FrameBytes(h.biWidth, rows);
  if (!pixels || need < 0 || static_cast<std::uint64_t>(need) > pixels->size) return std::nullopt;
  return TVideoFrame{&f, h.biWidth, rows, f.TopDownWhenNegative ? h.biHeight < 0 : h.biHeight > 0, *pixels,
                     h.biBitCount};
}

std::int32_t WriteVideoFrame(const TVideoFrame& v, TRKBaseBitmap* raster) {
  if (!AllocateRaster(raster, v.width, v.rows, rk24RGB)) return 0;
  v.format->Copier(v.pixels.data, v.pixels.size, raster, v.topDown);
  return v.bitCount;
}

std::int32_t WriteRows(const TDibLayout& l, TRKBaseBitmap* raster) {
  const BITMAPINFOHEADER& h = l.header;
  if (!AllocateRaster(raster, h.biWidth, h.biHeight, h.biBitCount == 1 ? rk1g : rk24RGB)) return 0;
  const std::int64_t dibRowLen = DibRowLength(h.biWidth, h.biBitCount);
  for (std::int32_t k = 0; k < h.biHeight; ++k)
    DecodeDibRow(l, l.pixels.data + k * dibRowLen, raster->GetScanLine(h.biHeight - 1 - k), raster->GetRowLen());
  return h.biBitCount;
}

// A DIB that can be decoded: every read its decoding makes has been checked, so that a
// refused DIB is refused before anything is written.
using TCheckedDib = std::variant<TVideoFrame, TDibLayout>;

std::optional<TCheckedDib> CheckDib(TByteSpan dib, TByteSpan bits) {
  if (!dib.data || dib.size < kHeaderBytes) return std::nullopt;
  if (const TVideoFormat* f = FindVideoFormat(LeDwordAt(dib.data + offsetof(BITMAPINFOHEADER, biCompression)))) {
    if (std::optional<TVideoFrame> frame = ReadVideoFrame(*f, dib, bits)) return *frame;
    return std::nullopt;
  }
  if (std::optional<TDibLayout> layout = ReadLayout(dib, bits)) return *layout;
  return std::nullopt;
}

std::int32_t Write(const TCheckedDib& dib, TRKBaseBitmap* raster) {
  if (const auto* frame = std::get_if<TVideoFrame>(&dib)) return WriteVideoFrame(*frame, raster);
  return WriteRows(std::get<TDibLayout>(dib), raster);
}

std::int32_t DecodeDib(TByteSpan dib, TByteSpan bits, TRKBaseBitmap* raster) {
  if (!raster) return 0;
  const std::optional<TCheckedDib> checked = CheckDib(dib, bits);
  return checked ? Write(*checked, raster) : 0;
}

// The block's bytes while it is locked.
class TLockedBlock {
 public:
  explicit TLockedBlock(HGLOBAL block)
      : block_(block), bytes_{static_cast<const std::uint8_t*>(GlobalLock(block)), GlobalSize(block)} {}
  ~TLockedBlock() {
    if (bytes_.data) GlobalUnlock(block_);
  }
  TLockedBlock(const TLockedBlock&) = delete;
  TLockedBlock& operator=(const TLockedBlock&) = delete;
  TByteSpan bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  TByteSpan bytes_;
};

TByteSpan BytesOf(const void* p, std::size_t size) { return TByteSpan{static_cast<const std::uint8_t*>(p), size}; }

// The framework bitmap wrapped as a raster; formats other than pf1bit and pf24bit are
// made pf24bit first, since the decoder replaces the pixels anyway. A refused DIB leaves
// the bitmap as it was.
std::int32_t DecodeInto(TBitmap* bitmap, TByteSpan dib, TByteSpan bits) {
  if (!bitmap) return 0;
  const std::optional<TCheckedDib> checked = CheckDib(dib, bits);
  if (!checked) return 0;
  if (bitmap->PixelFormat() != pf1bit && bitmap->PixelFormat() != pf24bit) bitmap->SetPixelFormat(pf24bit);
  TRKBitmap raster;
  raster.EncapsulateTBitmap(bitmap, false);
  return Write(*checked, &raster);
}

std::int32_t DrawInto(TByteSpan dib, TByteSpan bits, TRKDibbitmap* section) {
  if (!section) return 0;
  // What DrawDib can draw is what the plain decoder can read; the checks bound every read
  // the drawing makes.
  const std::optional<TCheckedDib> checked = CheckDib(dib, bits);
  if (!checked) return 0;
  // Video frames are decompressed by the library's own copiers, straight into the section.
  if (const auto* frame = std::get_if<TVideoFrame>(&*checked)) return WriteVideoFrame(*frame, section);
  const TDibLayout& layout = std::get<TDibLayout>(*checked);
  const BITMAPINFOHEADER& h = layout.header;
  if (!section->AllocateBits(h.biWidth, h.biHeight, h.biBitCount == 1 ? 1 : 24)) return 0;
  // The drawing reads a full colour table, or the masks where the table would be; the
  // checked copies serve it. Whatever the decoder reads as plain rows (run-length data,
  // masks given to a palette depth) is drawn as plain rows.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD table[kMaxTable];
  } info{};
  const bool masked = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
  info.header = h;
  info.header.biSize = kHeaderBytes;
  info.header.biClrUsed = 0;
  info.header.biCompression = masked ? BI_BITFIELDS : BI_RGB;
  if (masked)
    std::memcpy(info.table, layout.masks, sizeof layout.masks);
  else
    std::memcpy(info.table, layout.table, sizeof info.table);
  HDRAWDIB hdd = RKDrawDibOpen();
  const BOOL drawn = RKDrawDibDraw(hdd, section->DC, 0, 0, h.biWidth, h.biHeight, &info.header,
                                   layout.pixels.data, 0, 0, h.biWidth, h.biHeight, 0);
  RKDrawDibClose(hdd);
  return drawn ? h.biBitCount : 0;
}

}  // namespace

std::int32_t _CopyDIB2BitmapEx(HGLOBAL DIB, TRKBaseBitmap* Bitmap, const void* Bits, std::size_t BitsSize) {
  TLockedBlock block(DIB);
  return DecodeDib(block.bytes(), BytesOf(Bits, BitsSize), Bitmap);
}

std::int32_t _CopyDIB2BitmapEx(const void* DIB, std::size_t DIBSize, TRKBaseBitmap* Bitmap, const void* Bits,
                               std::size_t BitsSize) {
  return DecodeDib(BytesOf(DIB, DIBSize), BytesOf(Bits, BitsSize), Bitmap);
}

std::int32_t _CopyDIB2Bitmap(HGLOBAL DIB, TBitmap* Bitmap, const void* Bits, std::size_t BitsSize) {
  TLockedBlock block(DIB);
  return DecodeInto(Bitmap, block.bytes(), BytesOf(Bits, BitsSize));
}

std::int32_t _CopyDIB2Bitmap(const void* DIB, std::size_t DIBSize, TBitmap* Bitmap, const void* Bits,
                             std::size_t BitsSize) {
  return DecodeInto(Bitmap, BytesOf(DIB, DIBSize), BytesOf(Bits, BitsSize));
}

std::int32_t _RKCopyDIB2Bitmap2Ex(HGLOBAL DIB, TRKDibbitmap* Bitmap, const void* Bits, std::size_t BitsSize) {
  TLockedBlock block(DIB);
  return DrawInto(block.bytes(), BytesOf(Bits, BitsSize), Bitmap);
}

std::int32_t _RKCopyDIB2Bitmap2Ex(const void* DIB, std::size_t DIBSize, TRKDibbitmap* Bitmap, const void* Bits,
                                  std::size_t BitsSize) {
  return DrawInto(BytesOf(DIB, DIBSize), BytesOf(Bits, BitsSize), Bitmap);
}
