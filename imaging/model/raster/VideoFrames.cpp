#include "imaging/model/raster/VideoFrames.h"

#include <array>
#include <cmath>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/rtl/threads/ParallelRows.h"

namespace {

constexpr std::int32_t kLumaBlack = 16;
constexpr std::int32_t kChromaZero = 128;
// The conversion's gains in thousandths.
constexpr std::int32_t kLumaGain = 1164;
constexpr std::int32_t kBlueFromU = 2018;
constexpr std::int32_t kGreenFromV = 813;
constexpr std::int32_t kGreenFromU = 391;
constexpr std::int32_t kRedFromV = 1596;
constexpr std::int32_t kThousand = 1000;
constexpr int kMaxGroupPixels = 8;
// Larger frames are refused, so that their byte counts fit in 64 bits.
constexpr std::int64_t kMaxFramePixels = std::int64_t{1} << 40;

// One group of a packed format: its bytes, the pixels it holds and how it decodes.
using TGroupDecoder = void (*)(const std::uint8_t* group, TRGB* pixels);
struct TPackedLayout {
  int bytes;
  int pixels;
  TGroupDecoder decode;
};

// Planar: a luma plane, then two chroma planes subsampled by `step` in both directions.
struct TPlanarLayout {
  int step;
  bool vFirst;
};

void Fill(TRGB* pixels, int count, std::int32_t y, std::int32_t u, std::int32_t v) {
  for (int i = 0; i < count; ++i) pixels[i] = YUV2RGB(y, u, v);
}

void DecodeIYU1(const std::uint8_t* g, TRGB* p) {  // U Y0 Y1 V Y2 Y3
  const int y[4] = {g[1], g[2], g[4], g[5]};
  for (int i = 0; i < 4; ++i) p[i] = YUV2RGB(y[i], g[0], g[3]);
}
void DecodeIYU2(const std::uint8_t* g, TRGB* p) { p[0] = YUV2RGB(g[1], g[0], g[2]); }  // U Y V
void DecodeUYVY(const std::uint8_t* g, TRGB* p) {                                   // U Y0 V Y1
  p[0] = YUV2RGB(g[1], g[0], g[2]);
  p[1] = YUV2RGB(g[3], g[0], g[2]);
}
void DecodeYUY2(const std::uint8_t* g, TRGB* p) {  // Y0 U Y1 V
  p[0] = YUV2RGB(g[0], g[1], g[3]);
  p[1] = YUV2RGB(g[2], g[1], g[3]);
}
void DecodeYVYU(const std::uint8_t* g, TRGB* p) {  // Y0 V Y1 U
  p[0] = YUV2RGB(g[0], g[3], g[1]);
  p[1] = YUV2RGB(g[2], g[3], g[1]);
}
void DecodeY41P(const std::uint8_t* g, TRGB* p) {  // U0 Y0 V0 Y1 U4 Y2 V4 Y3 Y4 Y5 Y6 Y7
  const int y[8] = {g[1], g[3], g[5], g[7], g[8], g[9], g[10], g[11]};
  for (int i = 0; i < 8; ++i) p[i] = i < 4 ? YUV2RGB(y[i], g[0], g[2]) : YUV2RGB(y[i], g[4], g[6]);
}
void DecodeY211(const std::uint8_t* g, TRGB* p) {  // Y0 U Y2 V
  Fill(p, 2, g[0], g[1], g[3]);
  Fill(p + 2, 2, g[2], g[1], g[3]);
}
// V in bits 0 to 5, U in 6 to 11, then four 5-bit lumas. The samples are the top bits of
// 8-bit ones: shifted back up they convert like every other format's (31 is the brightest
// luma, 32 the neutral chroma).
void DecodeCLJR(const std::uint8_t* g, TRGB* p) {
  const std::uint32_t w = g[0] | g[1] << 8 | g[2] << 16 | static_cast<std::uint32_t>(g[3]) << 24;
  const auto v = static_cast<std::int32_t>(w & 0x3F) << 2, u = static_cast<std::int32_t>((w >> 6) & 0x3F) << 2;
  for (int i = 0; i < 4; ++i) p[i] = YUV2RGB(static_cast<std::int32_t>((w >> (12 + 5 * i)) & 0x1F) << 3, u, v);
}

constexpr TPackedLayout kIYU1{6, 4, DecodeIYU1};
constexpr TPackedLayout kIYU2{3, 1, DecodeIYU2};
constexpr TPackedLayout kUYVY{4, 2, DecodeUYVY};
constexpr TPackedLayout kYUY2{4, 2, DecodeYUY2};
constexpr TPackedLayout kYVYU{4, 2, DecodeYVYU};
constexpr TPackedLayout kY41P{12, 8, DecodeY41P};
constexpr TPackedLayout kY211{4, 4, DecodeY211};
constexpr TPackedLayout kCLJR{4, 4, DecodeCLJR};
constexpr TPlanarLayout kI420{2, false};
constexpr TPlanarLayout kYV12{2, true};
constexpr TPlanarLayout kYVU9{4, true};

std::int64_t PackedBytes(const TPackedLayout& l, std::int64_t w, std::int64_t h) {
  return w <= 0 || h <= 0 || w * h > kMaxFramePixels || w % l.pixels != 0 ? -1 : w / l.pixels * l.bytes * h;
}

std::int64_t PlanarBytes(const TPlanarLayout& l, std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0 || w * h > kMaxFramePixels || w % l.step != 0 || h % l.step != 0) return -1;
  return w * h + 2 * (w / l.step) * (h / l.step);
}

bool Is24Bit(TRKBaseBitmap* dest) { return dest && dest->GetBitCount() == 24 && dest->GetScanLine(0) != nullptr; }

std::int32_t DestRow(std::int32_t k, std::int32_t h, bool topDown) { return topDown ? k : h - 1 - k; }

bool CopyPacked(const TPackedLayout& l, const std::uint8_t* src, std::size_t size, TRKBaseBitmap* dest, bool topDown) {
  if (!Is24Bit(dest)) return false;
  const std::int32_t w = dest->GetWidth(), h = dest->GetHeight();
  const std::int64_t need = PackedBytes(l, w, h);
  if (!src || need < 0 || static_cast<std::uint64_t>(need) > size) return false;
  TRGB pixels[kMaxGroupPixels];
  for (std::int32_t k = 0; k < h; ++k) {
    auto* row = reinterpret_cast<TRGB*>(dest->GetScanLine(DestRow(k, h, topDown)));
    for (std::int32_t x = 0; x < w; x += l.pixels, src += l.bytes) {
      l.decode(src, pixels);
      for (int i = 0; i < l.pixels; ++i) row[x + i] = pixels[i];
    }
  }
  return true;
}

// The per-pixel conversion in table form for 8-bit samples, equal to it in every bit. A
// channel is (luma[Y] + offset) shifted down by kFrameFractionBits and clamped, where luma[Y]
// and the chroma term under the offset are their exact values in 1/65536ths rounded down,
// and the offset adds one half. Those two roundings err by less than 2 units, far less
// than the 65 units (0.001) by which every value that is not exactly halfway between two
// integers stays away from the half, so such values round as YUV2RGB rounds them. Where a
// luma puts a channel exactly halfway, the offset is moved a few units so that the sum
// lands on the side YUV2RGB chooses. One offset serves every luma: only lumas 250 apart
// share a halfway chroma term, and their values lie 291 apart, so at most one of them
// escapes the clamping.
constexpr int kFrameFractionBits = 16;
constexpr std::int32_t kSamples = 256;

std::int32_t FixedFloor(std::int32_t thousandths) {
  const std::int64_t scaled = std::int64_t{thousandths} * (std::int64_t{1} << kFrameFractionBits);
  return static_cast<std::int32_t>(scaled >= 0 ? scaled / kThousand : -((kThousand - 1 - scaled) / kThousand));
}

std::uint8_t FixedChannel(std::int32_t fixed) { return static_cast<std::uint8_t>(blimit(fixed >> kFrameFractionBits)); }

std::int32_t Thousandths(std::int32_t value) { return (value % kThousand + kThousand) % kThousand; }

// For each chroma term modulo 1000, the lumas whose term added to it ends in 500 thousandths.
class THalfwayLumas {
 public:
  THalfwayLumas() {
    for (std::int32_t y = 0; y < kSamples; ++y)
      byChroma_[Thousandths(kThousand / 2 - kLumaGain * (y - kLumaBlack))].push_back(static_cast<std::uint8_t>(y));
  }
  const std::vector<std::uint8_t>& For(std::int32_t chromaThousandths) const {
    return byChroma_[Thousandths(chromaThousandths)];
  }

 private:
  std::array<std::vector<std::uint8_t>, kThousand> byChroma_;
};

class TYUVTables {
 public:
  TYUVTables() : green(static_cast<std::size_t>(kSamples) * kSamples) {
    for (std::int32_t i = kLeastUnits; i <= kMostUnits; ++i) clamped[i - kLeastUnits] = static_cast<std::uint8_t>(blimit(i));
    for (std::int32_t y = 0; y < kSamples; ++y) luma[y] = FixedFloor(kLumaGain * (y - kLumaBlack));
    const THalfwayLumas halfway;
    for (std::int32_t s = 0; s < kSamples; ++s) {
      blue[s] = FitOffset(halfway, kBlueFromU * (s - kChromaZero), [s](std::int32_t y) { return YUV2RGB(y, s, kChromaZero).b; });
      red[s] = FitOffset(halfway, kRedFromV * (s - kChromaZero), [s](std::int32_t y) { return YUV2RGB(y, kChromaZero, s).r; });
    }
    for (std::int32_t u = 0; u < kSamples; ++u)
      for (std::int32_t v = 0; v < kSamples; ++v)
        green[static_cast<std::size_t>(u * kSamples + v)] =
            FitOffset(halfway, -kGreenFromV * (v - kChromaZero) - kGreenFromU * (u - kChromaZero),
                      [u, v](std::int32_t y) { return YUV2RGB(y, u, v).g; });
  }

  // The channel of a sum: one load instead of two comparisons.
  std::uint8_t Channel(std::int32_t fixed) const { return clamped[(fixed >> kFrameFractionBits) - kLeastUnits]; }

  std::array<std::int32_t, kSamples> luma;
  std::array<std::int32_t, kSamples> blue;  // by U
  std::array<std::int32_t, kSamples> red;   // by V
  std::vector<std::int32_t> green;          // by U * 256 + V
  // The whole units of every sum, from those of the extremes of the widest channel, blue.
  static constexpr std::int32_t kLeastUnits = (kLumaGain * -kLumaBlack - kBlueFromU * kChromaZero) / kThousand - 2;
  static constexpr std::int32_t kMostUnits =
      (kLumaGain * (kSamples - 1 - kLumaBlack) + kBlueFromU * (kSamples - 1 - kChromaZero)) / kThousand + 2;
  std::array<std::uint8_t, kMostUnits - kLeastUnits + 1> clamped;

 private:
  template <typename Reference>
  std::int32_t FitOffset(const THalfwayLumas& halfway, std::int32_t chromaThousandths, Reference reference) const {
    std::int32_t offset = FixedFloor(chromaThousandths) + (1 << (kFrameFractionBits - 1));
    for (const std::uint8_t y : halfway.For(chromaThousandths)) {
      const std::int32_t sum = luma[y] + offset;
      const std::int32_t want = reference(y);
      if (FixedChannel(sum) < want)
        offset += (want << kFrameFractionBits) - sum;
      else if (FixedChannel(sum) > want)
        offset -= sum - ((want + 1) << kFrameFractionBits) + 1;
    }
    return offset;
  }
};

const TYUVTables& YUVTables() {
  static const TYUVTables tables;
  return tables;
}

using TPlanarRowConverter = void (*)(const TYUVTables& t, const std::uint8_t* luma, const std::uint8_t* u,
                                     const std::uint8_t* v, std::int32_t width, TRGB* out);

// One row of a planar frame whose chroma samples each cover Step pixels of the row.
template <int Step>
void ConvertPlanarRow(const TYUVTables& t, const std::uint8_t* luma, const std::uint8_t* u, const std::uint8_t* v,
                      std::int32_t width, TRGB* out) {
  for (std::int32_t c = 0; c < width / Step; ++c, luma += Step, out += Step) {
    const std::int32_t blue = t.blue[u[c]], red = t.red[v[c]], green = t.green[u[c] * kSamples + v[c]];
    for (int i = 0; i < Step; ++i) {
      const std::int32_t y = t.luma[luma[i]];
      out[i] = TRGB{t.Channel(y + blue), t.Channel(y + green), t.Channel(y + red)};
    }
  }
}

bool CopyPlanar(const TPlanarLayout& l, const std::uint8_t* src, std::size_t size, TRKBaseBitmap* dest, bool topDown) {
  if (!Is24Bit(dest)) return false;
  const std::int32_t w = dest->GetWidth(), h = dest->GetHeight();
  const std::int64_t need = PlanarBytes(l, w, h);
  if (!src || need < 0 || static_cast<std::uint64_t>(need) > size) return false;
  const std::int64_t cw = w / l.step, chromaPlane = cw * (h / l.step);
  const std::uint8_t* first = src + std::int64_t{w} * h;
  const std::uint8_t* uPlane = l.vFirst ? first + chromaPlane : first;
  const std::uint8_t* vPlane = l.vFirst ? first : first + chromaPlane;
  const TPlanarRowConverter convert = l.step == 2 ? ConvertPlanarRow<2> : ConvertPlanarRow<4>;
  const TYUVTables& tables = YUVTables();
  auto chromaRows = [&](std::int32_t firstRow, std::int32_t lastRow) {
    for (std::int32_t c = firstRow; c < lastRow; ++c) {
      const std::uint8_t* u = uPlane + c * cw;
      const std::uint8_t* v = vPlane + c * cw;
      for (std::int32_t k = c * l.step; k < (c + 1) * l.step; ++k) {
        auto* row = reinterpret_cast<TRGB*>(dest->GetScanLine(DestRow(k, h, topDown)));
        convert(tables, src + std::int64_t{k} * w, u, v, w, row);
      }
    }
  };
  if (RowsReachableConcurrently(dest))
    ParallelRows(h / l.step, chromaRows);
  else
    chromaRows(0, h / l.step);
  return true;
}

template <const TPackedLayout& L>
std::int64_t PackedFrameBytes(std::int32_t w, std::int32_t h) {
  return PackedBytes(L, w, h);
}
template <const TPlanarLayout& L>
std::int64_t PlanarFrameBytes(std::int32_t w, std::int32_t h) {
  return PlanarBytes(L, w, h);
}

const TVideoFormat kVideoFormats[] = {
    {MakeFourCC('I', '4', '2', '0'), _CopyI420ToBitmap, false, PlanarFrameBytes<kI420>},
    {MakeFourCC('I', 'Y', 'U', 'V'), _CopyI420ToBitmap, false, PlanarFrameBytes<kI420>},
    {MakeFourCC('Y', 'V', '1', '2'), _CopyYV12ToBitmap, false, PlanarFrameBytes<kYV12>},
    {MakeFourCC('Y', 'V', 'U', '9'), _CopyYVU9ToBitmap, false, PlanarFrameBytes<kYVU9>},
    {MakeFourCC('Y', 'U', 'Y', '2'), _CopyYUY2ToBitmap, false, PackedFrameBytes<kYUY2>},
    {MakeFourCC('Y', 'U', 'N', 'V'), _CopyYUY2ToBitmap, false, PackedFrameBytes<kYUY2>},
    {MakeFourCC('U', 'Y', 'V', 'Y'), _CopyUYVYToBitmap, false, PackedFrameBytes<kUYVY>},
    {MakeFourCC('U', 'Y', 'N', 'V'), _CopyUYVYToBitmap, false, PackedFrameBytes<kUYVY>},
    {MakeFourCC('c', 'y', 'u', 'v'), _CopyUYVYToBitmap, true, PackedFrameBytes<kUYVY>},
    {MakeFourCC('Y', 'V', 'Y', 'U'), _CopyYVYUToBitmap, false, PackedFrameBytes<kYVYU>},
    {MakeFourCC('Y', '2', '1', '1'), _CopyY211ToBitmap, false, PackedFrameBytes<kY211>},
    {MakeFourCC('Y', '4', '1', 'P'), _CopyY41PToBitmap, true, PackedFrameBytes<kY41P>},
    {MakeFourCC('I', 'Y', 'U', '1'), _CopyIYU1ToBitmap, false, PackedFrameBytes<kIYU1>},
    {MakeFourCC('I', 'Y', 'U', '2'), _CopyIYU2ToBitmap, false, PackedFrameBytes<kIYU2>},
    {MakeFourCC('C', 'L', 'J', 'R'), _CopyCLJRToBitmap, false, PackedFrameBytes<kCLJR>},
};

// The conversion in extended precision, rounded half to even.
std::uint8_t ExtendedChannel(long double value) {
  return static_cast<std::uint8_t>(blimit(static_cast<std::int32_t>(std::nearbyint(value))));
}

TRGB ExtendedYUV2RGB(std::int32_t Y, std::int32_t U, std::int32_t V) {
  const long double y = 1.164L * (Y - kLumaBlack);
  const long double u = U - kChromaZero;
  const long double v = V - kChromaZero;
  return TRGB{ExtendedChannel(y + 2.018L * u), ExtendedChannel(y - 0.813L * v - 0.391L * u),
              ExtendedChannel(y + 1.596L * v)};
}

// For samples of 0 to 255 each channel is exactly n / 1000 for an integer n. Unless that
// lies exactly halfway between two integers, the extended-precision value (off by far less
// than 0.001) rounds to the same integer as n / 1000 does, so integers decide; the rare
// halfway cases are left to the extended-precision arithmetic, whose rounding errors
// decide them. The bias keeps every n positive for the division.
constexpr std::int32_t kRoundingBias = 300 * 1000 + 500;

bool IsHalfway(std::int32_t n) { return (n + kRoundingBias) % 1000 == 0; }

std::uint8_t ThousandthsChannel(std::int32_t n) {
  return static_cast<std::uint8_t>(blimit((n + kRoundingBias) / 1000 - 300));
}

}  // namespace

TRGB YUV2RGB(std::int32_t Y, std::int32_t U, std::int32_t V) {
  if ((static_cast<std::uint32_t>(Y) | static_cast<std::uint32_t>(U) | static_cast<std::uint32_t>(V)) > 255) {
    return ExtendedYUV2RGB(Y, U, V);
  }
  const std::int32_t y = kLumaGain * (Y - kLumaBlack);
  const std::int32_t u = U - kChromaZero;
  const std::int32_t v = V - kChromaZero;
  const std::int32_t blue = y + kBlueFromU * u;
  const std::int32_t green = y - kGreenFromV * v - kGreenFromU * u;
  const std::int32_t red = y + kRedFromV * v;
  if (IsHalfway(blue) || IsHalfway(green) || IsHalfway(red)) return ExtendedYUV2RGB(Y, U, V);
  return TRGB{ThousandthsChannel(blue), ThousandthsChannel(green), ThousandthsChannel(red)};
}

bool _CopyIYU1ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kIYU1, Src, SrcSize, Dest, TopDown);
}
bool _CopyIYU2ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kIYU2, Src, SrcSize, Dest, TopDown);
}
bool _CopyUYVYToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kUYVY, Src, SrcSize, Dest, TopDown);
}
bool _CopyYUY2ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kYUY2, Src, SrcSize, Dest, TopDown);
}
bool _CopyYVYUToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kYVYU, Src, SrcSize, Dest, TopDown);
}
bool _CopyY41PToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kY41P, Src, SrcSize, Dest, TopDown);
}
bool _CopyY211ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kY211, Src, SrcSize, Dest, TopDown);
}
bool _CopyCLJRToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPacked(kCLJR, Src, SrcSize, Dest, TopDown);
}
bool _CopyI420ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPlanar(kI420, Src, SrcSize, Dest, TopDown);
}
bool _CopyYV12ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPlanar(kYV12, Src, SrcSize, Dest, TopDown);
}
bool _CopyYVU9ToBitmap(const std::uint8_t* Src, std::size_t SrcSize, TRKBaseBitmap* Dest, bool TopDown) {
  return CopyPlanar(kYVU9, Src, SrcSize, Dest, TopDown);
}

const TVideoFormat* FindVideoFormat(DWORD Code) {
  for (const TVideoFormat& f : kVideoFormats)
    if (f.Code == Code) return &f;
  return nullptr;
}
