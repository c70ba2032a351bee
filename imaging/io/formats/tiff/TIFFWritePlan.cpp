/*
 * Turns the requested parameters and the bitmap into one consistent write plan. TIFFPlanWrite
 * picks the work image, quantises it if the page is to hold indexes, runs the layout through
 * kLayoutRules, then settles colour class, compression and photometric tag in that order, since
 * later steps rely on earlier ones. Combinations that cannot be written fall back to RGB or to no
 * compression instead of failing. The result goes to Plan, and the layout values return to
 * IOParams.
 */
#include "imaging/io/formats/tiff/TIFFWritePlan.h"

#include <algorithm>

#include "imaging/io/formats/tiff/TIFFPage.h"
#include "imaging/model/color/BWConversion.h"

namespace {

// Fax marks the coders that take one-bit images only; asked for on other pages they give way to no
// compression.
struct CompressionRule {
  TIOTIFFCompression Requested;
  std::uint16_t Tag;
  std::int32_t T4Options;
  bool Fax;
};

// Compressions missing here (old-style JPEG, unknown) are written uncompressed.
constexpr CompressionRule kCompressionRules[] = {
    {ioTIFF_UNCOMPRESSED, tiffNone, 0, false},        {ioTIFF_CCITT1D, tiffModifiedHuffman, 0, true},
    {ioTIFF_G3FAX1D, tiffGroup3, 0, true},            {ioTIFF_G3FAX2D, tiffGroup3, kT4TwoDimensional, true},
    {ioTIFF_G4FAX, tiffGroup4, 0, true},              {ioTIFF_LZW, tiffLZW, 0, false},
    {ioTIFF_JPEG, tiffJpeg, 0, false},                {ioTIFF_PACKBITS, tiffPackBits, 0, false},
};

// The sample layout the parameters ask for, made consistent one rule after the other.
struct WriteLayout {
  std::int32_t bits;
  std::int32_t samples;
  TIOTIFFPhotometInterpret photometric;
  TIOTIFFCompression compression;
};

struct LayoutRule {
  bool (*When)(const WriteLayout&);
  void (*Then)(WriteLayout&);
};

// Each rule sees what the earlier ones changed, so their order counts. 16-bit CMYK with 4 samples
// becomes 8-bit RGB with 3 by the second rule; a palette with 3 samples is already RGB when the
// later rules test it.
constexpr LayoutRule kLayoutRules[] = {
    {[](const WriteLayout& l) { return l.photometric == ioTIFF_RGBPALETTE && l.samples > 1; },
     [](WriteLayout& l) { l.photometric = ioTIFF_RGB; }},
    {[](const WriteLayout& l) { return l.bits > 8 && l.samples > 1; },
     [](WriteLayout& l) { l.samples = 3, l.bits = 8, l.photometric = ioTIFF_RGB; }},
    {[](const WriteLayout& l) {
       return (l.photometric == ioTIFF_WHITEISZERO || l.photometric == ioTIFF_BLACKISZERO) && l.bits == 8 &&
              l.samples == 3;
     },
     [](WriteLayout& l) { l.photometric = ioTIFF_RGB; }},
    {[](const WriteLayout& l) { return l.photometric == ioTIFF_RGB && l.samples == 1 && l.bits == 1; },
     [](WriteLayout& l) { l.photometric = ioTIFF_BLACKISZERO; }},
    {[](const WriteLayout& l) { return l.photometric == ioTIFF_YCBCR && l.compression != ioTIFF_JPEG; },
     [](WriteLayout& l) { l.photometric = ioTIFF_RGB; }},
};

TTIFFColourClass ClassOf(TIOTIFFPhotometInterpret photometric) {
  switch (photometric) {
    case ioTIFF_WHITEISZERO:
    case ioTIFF_BLACKISZERO: return TTIFFColourClass::Grey;
    case ioTIFF_RGBPALETTE: return TTIFFColourClass::Palette;
    case ioTIFF_CMYK: return TTIFFColourClass::CMYK;
    case ioTIFF_YCBCR: return TTIFFColourClass::YCbCr;
    case ioTIFF_CIELAB: return TTIFFColourClass::CIELab;
    default: return TTIFFColourClass::RGB;
  }
}

// Grey pages are black-is-zero even if white-is-zero was asked for; the other form is used only by
// inverted fax pages.
std::uint16_t PhotometricTag(TTIFFColourClass c) {
  switch (c) {
    case TTIFFColourClass::Grey: return tiffBlackIsZero;
    case TTIFFColourClass::Palette: return tiffPalette;
    case TTIFFColourClass::CMYK: return tiffCMYK;
    case TTIFFColourClass::YCbCr: return tiffYCbCr;
    case TTIFFColourClass::CIELab: return tiffCIELab;
    default: return tiffRGB;
  }
}

// The cast relies on the parameter's numbering matching the TIFF tag values; CIELab is the
// exception.
TIOTIFFPhotometInterpret PhotometricParam(std::uint16_t tag) {
  return tag == tiffCIELab ? ioTIFF_CIELAB : static_cast<TIOTIFFPhotometInterpret>(tag);
}

void UseCopy(TRKBitmap& Bitmap, TTIFFWritePlan& Plan, TRKPixelFormat format) {
  Plan.Owned = std::make_unique<TRKBitmap>();
  Plan.Owned->AssignImage(&Bitmap);
  Plan.Owned->SetPixelFormat(format);
  Plan.Work = Plan.Owned.get();
}

void ChooseWorkImage(TRKBitmap& Bitmap, bool oneBit, TTIFFWritePlan& Plan) {
  Plan.Work = &Bitmap;
  if (!oneBit) {
    // Colour rows are later read as TRGB, so any other format is converted to 24 bits.
    if (Bitmap.PixelFormat != rk24RGB) UseCopy(Bitmap, Plan, rk24RGB);
    return;
  }
  if (Bitmap.PixelFormat == rk1g) return;
  TRGB darker{}, lighter{};
  // When the conversion yields no image, a plain format change takes its place; the two colours
  // are not used further.
  Plan.Owned = _ConvertTo1bitEx(Bitmap, darker, lighter);
  if (Plan.Owned)
    Plan.Work = Plan.Owned.get();
  else
    UseCopy(Bitmap, Plan, rk1g);
}

// 1 bit has its own path, and 9 to 15 bits get no quantiser, so such a grey page ends up as 8-bit
// RGB.
bool Quantizable(std::int32_t bits) { return (bits >= 2 && bits <= 8) || bits == 16; }

}  // namespace

void TIFFPlanWrite(TRKBitmap& Bitmap, TIOParamsVals& IOParams, TTIFFWritePlan& Plan) {
  WriteLayout l{IOParams.BitsPerSample, IOParams.SamplesPerPixel, IOParams.TIFF_Photometric, IOParams.TIFF_Compression};
  ChooseWorkImage(Bitmap, l.bits == 1 && l.samples == 1, Plan);

  if (l.samples == 1 && Quantizable(l.bits) && !Plan.OneBit()) {
    // 4 bits give 16 colours; 16 bits are capped at 256, the size of the palette.
    const std::int32_t colours = std::min(1 << std::min(l.bits, 8), 256);
    Plan.Quantizer = std::make_unique<TRKQuantizer>(*Plan.Work, Plan.Palette, colours, kAutomaticQuality, kNeuralMethod);
    if (l.compression != ioTIFF_LZW && l.compression != ioTIFF_PACKBITS) l.compression = ioTIFF_UNCOMPRESSED;
    if (Plan.Quantizer->Grey()) {
      l.photometric = ioTIFF_BLACKISZERO;
    } else {
      l.photometric = ioTIFF_RGBPALETTE;
      // A 16-bit colour map would need 65536 entries and the palette has 256; grey can stay at 16
      // bits because it needs no map.
      if (l.bits == 16) l.bits = 8;
    }
  }
  for (const LayoutRule& rule : kLayoutRules)
    if (rule.When(l)) rule.Then(l);

  Plan.Colour = ClassOf(l.photometric);
  // Indexes come only from a quantiser, and samples of several channels only in bytes:
  // any other combination of the parameters is written as plain RGB.
  if ((Plan.Colour == TTIFFColourClass::Grey || Plan.Colour == TTIFFColourClass::Palette) && !Plan.Quantizer &&
      !Plan.OneBit())
    Plan.Colour = TTIFFColourClass::RGB;

  const auto* rule = std::find_if(std::begin(kCompressionRules), std::end(kCompressionRules),
                                  [&](const CompressionRule& r) { return r.Requested == l.compression; });
  // The first table row doubles as the fallback, so uncompressed has to stay first.
  const CompressionRule chosen = rule == std::end(kCompressionRules) ? kCompressionRules[0] : *rule;
  Plan.Compression = chosen.Tag;
  Plan.T4Options = chosen.T4Options;
  // Fax pages are stored white-is-zero, so the pixels are negated below and the photometric tag is
  // chosen to match.
  bool invert = chosen.Fax;
  if (chosen.Fax && !Plan.OneBit()) {
    Plan.Compression = tiffNone;
    Plan.T4Options = 0;
    invert = false;
    l.compression = ioTIFF_UNCOMPRESSED;
  }
  if (Plan.Compression == tiffJpeg) {
    if (Plan.OneBit()) {
      // Bilevel pages have no JPEG form: they are written uncompressed.
      Plan.Compression = tiffNone;
      l.compression = ioTIFF_UNCOMPRESSED;
    } else {
      // A JPEG page is tagged YCbCr whatever colour class was found above.
      Plan.Colour = TTIFFColourClass::YCbCr;
    }
  }
  if (Plan.Compression == tiffLZW) {
    Plan.LZWCompress = IOParams.TIFF_LZWCompress ? IOParams.TIFF_LZWCompress : DefTIFF_LZWCOMPFUNC;
    if (!Plan.LZWCompress) Plan.Compression = tiffNone;
  }

  if (Plan.OneBit()) {
    Plan.BitsPerSample = 1;
    Plan.SamplesPerPixel = 1;
    Plan.Photometric = invert ? tiffWhiteIsZero : tiffBlackIsZero;
  } else {
    const bool indexed = Plan.Colour == TTIFFColourClass::Grey || Plan.Colour == TTIFFColourClass::Palette;
    // Indexes keep the depth settled above; the other classes have 8-bit samples.
    Plan.BitsPerSample = indexed ? l.bits : 8;
    Plan.SamplesPerPixel = indexed ? 1 : Plan.Colour == TTIFFColourClass::CMYK ? 4 : 3;
    Plan.Photometric = PhotometricTag(Plan.Colour);
  }
  Plan.Predictor = Plan.Compression == tiffLZW && Plan.Colour == TTIFFColourClass::RGB;

  if (invert) {
    // Without Owned, Work is the caller's bitmap, which must not be negated.
    if (!Plan.Owned) UseCopy(Bitmap, Plan, rk1g);
    _Negative1BitEx(*Plan.Work);
  }

  IOParams.BitsPerSample = Plan.BitsPerSample;
  IOParams.SamplesPerPixel = Plan.SamplesPerPixel;
  IOParams.TIFF_Photometric = PhotometricParam(Plan.Photometric);
  IOParams.TIFF_Compression = l.compression;
}
