/*
 * Turns a request to draw a rectangle of a raster into source coordinates and blue-green-red
 * bytes. The rectangle is cut to the raster, a fixed-point step is taken from the two extents, and
 * a table built from that step gives a source coordinate per destination coordinate; the colour
 * reader or the gathering routine then picks a row's pixels through the table. Scaling with a
 * filter comes before this and yields a new 24-bit raster, which callers draw by the same route at
 * scale 1.
 */
#include "imaging/processing/rendering/RenderSupport.h"

#include <algorithm>
#include <cstring>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/FilteredResample.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "platform/gfx/Bitmap.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kOpaqueAlphaBits = 0xFF000000u;

// Reads exactly three bytes, so it can be used on the last pixel of a row, where a four-byte load
// could run past the end.
std::uint32_t LoadBgr(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | kOpaqueAlphaBits;
}

// Four pixels at a time from three little-endian words: b g r b | g r b g | r b g r.
void WidenBgrRowPortable(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count) {
  std::int32_t i = 0;
  for (; i + 4 <= Count; i += 4, In += 12, Out += 16) {
    std::uint32_t w[3];
    std::memcpy(w, In, sizeof w);
    // The second pixel takes its blue from the top byte of w[0] and its green and red from the low
    // half of w[1]. The byte of a neighbouring pixel left in the top position needs no masking, as
    // OR with FF gives FF whatever it was.
    const std::uint32_t p[4] = {w[0] | kOpaqueAlphaBits, (w[0] >> 24) | (w[1] << 8) | kOpaqueAlphaBits,
                                (w[1] >> 16) | (w[2] << 16) | kOpaqueAlphaBits, (w[2] >> 8) | kOpaqueAlphaBits};
    std::memcpy(Out, p, sizeof p);
  }
  // Takes the last one to three pixels, or the whole row when Count is below 4.
  for (; i < Count; ++i, In += 3, Out += 4) {
    const std::uint32_t p = LoadBgr(In);
    std::memcpy(Out, &p, sizeof p);
  }
}

#if defined(__x86_64__)
// Sixteen pixels at a time: three 16-byte loads, each group of 12 bytes spread over 16 by a
// byte shuffle. Showing a picture widens every row of it, so this is worth its few lines.
__attribute__((target("ssse3"))) void WidenBgrRowShuffled(const std::uint8_t* In, std::uint8_t* Out,
                                                          std::int32_t Count) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaqueAlphaBits));
  std::int32_t i = 0;
  // The three loads cover exactly the 48 bytes of sixteen pixels, so nothing past the row is read.
  for (; i + 16 <= Count; i += 16, In += 48, Out += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + 32));
    // The groups start at bytes 0, 12, 24 and 36 of the 48. The shuffle uses the first 12 bytes of
    // each, and its -1 entries give zero bytes for the OR to fill with 255.
    const __m128i groups[4] = {a, _mm_alignr_epi8(b, a, 12), _mm_alignr_epi8(c, b, 8), _mm_srli_si128(c, 4)};
    for (int k = 0; k < 4; ++k) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 16 * k), _mm_or_si128(_mm_shuffle_epi8(groups[k], spread), opaque));
    }
  }
  // In and Out have already moved on, so just the remaining 0 to 15 pixels are left to widen.
  WidenBgrRowPortable(In, Out, Count - i);
}
#endif

}  // namespace

int RenderPixelBytes(const TBitmap& Bitmap) {
  switch (Bitmap.PixelFormat()) {
    case pf24bit: return 3;
    case pf32bit: return 4;
    default: return 0;
  }
}

void WidenBgrRow(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count) {
#if defined(__x86_64__)
  // The processor is asked once and the answer kept. The shuffled version holds SSSE3
  // instructions, which would stop the program on a processor without them.
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) {
    WidenBgrRowShuffled(In, Out, Count);
    return;
  }
#endif
  WidenBgrRowPortable(In, Out, Count);
}

void GatherBgrToBgra(const std::uint8_t* Row, const std::int32_t* Columns, std::int32_t Count, std::uint8_t* Out) {
  // With no columns max_element returns the end pointer, which must not be read.
  if (Count <= 0) return;
  // One four-byte load a pixel, whose fourth byte (the next pixel's first) is replaced: it
  // lies inside the row for every column before the last one read.
  const std::int32_t last = *std::max_element(Columns, Columns + Count);
  for (std::int32_t i = 0; i < Count; ++i, Out += 4) {
    const std::uint8_t* in = Row + static_cast<std::ptrdiff_t>(Columns[i]) * 3;
    std::uint32_t p;
    // With columns 4 4 5 5 the two fours load bytes 12 to 15, of which byte 15 belongs to pixel 5,
    // and the two fives are read three bytes at a time.
    if (Columns[i] < last) {
      std::memcpy(&p, in, sizeof p);
      p = (p & 0x00FFFFFFu) | kOpaqueAlphaBits;
    } else {
      p = LoadBgr(in);
    }
    std::memcpy(Out, &p, sizeof p);
  }
}

bool ClampSourceRect(TRKBitmap& Image, SourceRect& Rect) {
  if (Image.PixelFormat == rknull || Image.Width <= 0 || Image.Height <= 0) return false;
  // An empty raster has to be turned away first, since a clamp to 0 .. -1 is undefined. The
  // extents are cut after the origin lies inside, so x + dx never passes Width: at width 100, x 90
  // with dx 20 ends with dx 10.
  Rect.x = std::clamp(Rect.x, 0, Image.Width - 1);
  Rect.y = std::clamp(Rect.y, 0, Image.Height - 1);
  Rect.dx = std::min(Rect.dx, Image.Width - Rect.x);
  Rect.dy = std::min(Rect.dy, Image.Height - Rect.y);
  return Rect.dx >= 1 && Rect.dy >= 1;
}

// DestExtent must not be 0. Going from 100 to 300 gives 5461.33, cut to 5461; destination pixel
// 299 then maps to 299 x 5461 / 16384 = 99, still the last source pixel.
std::int64_t RenderStep(std::int32_t SourceExtent, std::int32_t DestExtent) {
  return static_cast<std::int64_t>(static_cast<double>(SourceExtent) / DestExtent * kUnitStep);
}

// Last is included, and a Last below First gives an empty table. Offsets count from DestOrigin and
// not from First, so a clipped drawing picks the same source pixels as a full one. With step 8192,
// DestOrigin 10 and SourceOrigin 5, destination 13 reads source 3 x 8192 / 16384 + 5 = 6.
TRenderLookup BuildLookup(std::int32_t First, std::int32_t Last, std::int32_t DestOrigin, std::int64_t Step,
                          std::int32_t SourceOrigin, std::int32_t SourceLimit) {
  TRenderLookup lookup;
  lookup.First = First;
  if (Last < First) return lookup;
  lookup.Entries.resize(static_cast<std::size_t>(Last - First) + 1);
  for (std::int32_t d = First; d <= Last; ++d) {
    const std::int64_t s = (static_cast<std::int64_t>(d) - DestOrigin) * Step / kUnitStep + SourceOrigin;
    lookup.Entries[static_cast<std::size_t>(d - First)] =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(s, 0, SourceLimit - 1));
  }
  return lookup;
}

// The format and the palette are taken once here, so a later change of either in the image is not
// seen by Read.
SourceColors::SourceColors(TRKBitmap& Image) : format_(Image.PixelFormat) {
  if (format_ == rk8p)
    for (std::int32_t i = 0; i < 256; ++i) palette_[static_cast<std::size_t>(i)] = Image.GetPalette(i);
}

// Columns are pixel numbers and are not checked, so they must lie inside the row; Out needs room
// for 3 x Count bytes.
void SourceColors::Read(const std::uint8_t* Row, const std::int32_t* Columns, std::int32_t Count,
                        std::uint8_t* Out) const {
  const auto grey = [&](std::uint8_t v, std::int32_t i) { Out[3 * i] = Out[3 * i + 1] = Out[3 * i + 2] = v; };
  switch (format_) {
    case rk24RGB:
      for (std::int32_t i = 0; i < Count; ++i) std::memcpy(Out + 3 * i, Row + 3 * Columns[i], 3);
      break;
    case rk1g:
      for (std::int32_t i = 0; i < Count; ++i)
        grey(_GetPixelbw(Row, static_cast<std::uint32_t>(Columns[i])) != 0 ? 255 : 0, i);
      break;
    case rk8p:
      for (std::int32_t i = 0; i < Count; ++i) {
        const TRGB c = palette_[Row[Columns[i]]];
        Out[3 * i] = c.b, Out[3 * i + 1] = c.g, Out[3 * i + 2] = c.r;
      }
      break;
    case rk8g:
      for (std::int32_t i = 0; i < Count; ++i) grey(Row[Columns[i]], i);
      break;
    case rk16g:
      // The high byte comes second in each pair: column 5 is read from byte 11.
      for (std::int32_t i = 0; i < Count; ++i) grey(Row[2 * Columns[i] + 1], i);
      break;
    default:
      // A format without a case comes out black, so that Out never keeps bytes of an earlier row.
      std::memset(Out, 0, static_cast<std::size_t>(Count) * 3);
      break;
  }
}

bool FilterPrePassApplies(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                          TResampleFilter Filter) {
  // A change of one side is enough. An 8-bit or 16-bit image never passes, so its filter has no
  // effect and it is drawn through the lookup tables.
  return Filter != rfNone && (Rect.dx != dxDst || Rect.dy != dyDst) &&
         (Image.PixelFormat == rk1g || Image.PixelFormat == rk24RGB);
}

bool ScaleWithFilter(TRKBitmap& Image, const SourceRect& Rect, std::int32_t dxDst, std::int32_t dyDst,
                     TResampleFilter Filter, bool WithAlpha, TRKBitmap& Scaled) {
  if (dxDst < 1 || dyDst < 1) return false;
  const bool alpha = WithAlpha && Image.GetHasAlphaChannel();
  // Width alone decides this route; the height may still grow. The reducer reads the image in
  // place and gets the last column and row as included corners, hence the -1.
  if (Image.PixelFormat == rk1g && Rect.dx >= dxDst && !alpha) {
    Scaled.Allocate(dxDst, dyDst, rk24RGB);
    _SubResample1bitFilteredEx(&Image, Rect.x, Rect.y, Rect.x + Rect.dx - 1, Rect.y + Rect.dy - 1, &Scaled);
    return true;
  }
  // The filters get a raster holding just the rectangle, so pixels outside it cannot blend into
  // its edges.
  TRKBitmap part;
  part.Allocate(Rect.dx, Rect.dy, Image.PixelFormat);
  Image.CopyRectTo(&part, Rect.x, Rect.y, 0, 0, Rect.dx, Rect.dy);
  Scaled.Allocate(dxDst, dyDst, rk24RGB);
  if (Image.PixelFormat == rk1g)
    _Resample1bitEx(&part, &Scaled, Filter);
  else
    _ResampleEx(&part, &Scaled, Filter, {}, nullptr);
  if (alpha) {
    TRKBitmap* source = Image.GetAlphaChannel();
    source->CopyRectTo(part.GetAlphaChannel(), Rect.x, Rect.y, 0, 0, Rect.dx, Rect.dy);
    // Full travels along because the drawing functions ignore an alpha channel that has it set;
    // without the copy a scaled image could blend differently from an unscaled one.
    part.GetAlphaChannel()->Full = source->Full;
    _ResampleAlphaEx(part.GetAlphaChannel(), Scaled.GetAlphaChannel(), Filter);
    Scaled.GetAlphaChannel()->Full = source->Full;
  }
  return true;
}
