/*
 * Turns the tags of one TIFF page into two records: the state that drives decoding, and the
 * parameter record that describes the image. TIFFReadPageVars comes first and settles defaults,
 * corrections and the palette. TIFFFillParams then takes that finished state, adds the descriptive
 * tags it reads itself, and goes through the EXIF sub-directory when it is given one. Missing tags
 * mostly become defaults. Tags that are present but unreadable are noted in ArraysWhole, apart
 * from the return value.
 */
#include "imaging/io/formats/tiff/TIFFParams.h"

#include <algorithm>

#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/tiff/TIFFLayout.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

constexpr std::uint16_t kExifUserComment = 37510;
// The user comment starts with an 8-byte character code; FillExif splits it from the text that
// follows.
constexpr std::size_t kUserCommentCodeLength = 8;
constexpr std::int32_t kResolutionUnitCentimetre = 3;
// Bounds the shift in PaletteOf: 16 bits already mean 65536 entries, taken from 196608 values.
constexpr std::int32_t kLargestPaletteBits = 16;

// Offsets and lengths arrive as signed numbers. The conversion works modulo 2^32, so one above 2
// GB gets its value back: -2147483648 becomes 2147483648.
std::vector<std::uint32_t> Unsigned(const std::vector<std::int32_t>& values) { return {values.begin(), values.end()}; }

// The palette of a ColorMap's values: empty when they are fewer than the bits need.
std::vector<TRGB> PaletteOf(const std::vector<std::int32_t>& values, std::int32_t bits) {
  // Has to stand before the shift, which is undefined for a negative count or one as wide as the
  // type.
  if (bits < 1 || bits > kLargestPaletteBits) return {};
  const std::size_t entries = std::size_t{1} << bits;
  // The map holds all reds, then all greens, then all blues. At 8 bits that is 256 entries and 768
  // values; surplus values are ignored.
  if (values.size() < 3 * entries) return {};
  std::vector<TRGB> palette(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    // Map values have 16 bits and the palette keeps the high byte: 65535 gives 255 and 32768 gives
    // 128.
    palette[i].r = static_cast<std::uint8_t>(values[i] >> 8);
    palette[i].g = static_cast<std::uint8_t>(values[entries + i] >> 8);
    palette[i].b = static_cast<std::uint8_t>(values[2 * entries + i] >> 8);
  }
  return palette;
}

// The page names the tag, yet none of its values could be read: they lie past the file's end,
// their count is 0 or beyond the file, or their type holds no numbers.
bool Unreadable(const TTIFFEnv& env, std::uint16_t Tag, std::size_t ValuesRead) {
  // A tag that is absent does not count as unreadable, so a page in strips passes without tile
  // tags. An array of which at least one value was read passes too.
  return ValuesRead == 0 && TIFFFindTAG(Tag, env) >= 0;
}

TIOTIFFCompression CompressionField(const TTIFFVars& v) {
  switch (v.Compression) {
    case tiffNone:
      return ioTIFF_UNCOMPRESSED;
    case tiffModifiedHuffman:
      return ioTIFF_CCITT1D;
    case tiffGroup3:
      // Group 3 is the one scheme that needs a second tag to be named. T4Options is 0 when its tag
      // is missing, which reports the one-dimensional form.
      return (v.T4Options & kT4TwoDimensional) ? ioTIFF_G3FAX2D : ioTIFF_G3FAX1D;
    case tiffGroup4:
      return ioTIFF_G4FAX;
    case tiffLZW:
      return ioTIFF_LZW;
    case tiffOldJpeg:
      return ioTIFF_OLDJPEG;
    case tiffJpeg:
      return ioTIFF_JPEG;
    case tiffPackBits:
      return ioTIFF_PACKBITS;
    default:
      return ioTIFF_UNKNOWN;
  }
}

// The EXIF fields of the sub-directory, each read from its tag.
enum class ExifKind : std::uint8_t { Text, Number, Rational, Mini };
// One row of the EXIF table. Kind decides which member pointer FillExif follows; the other
// pointers are null and must not be followed. The four builders below keep Kind and pointer in
// step, so rows should be made through them.
struct ExifField {
  std::uint16_t Tag;
  ExifKind Kind;
  AnsiString TIOEXIFFields::*Text;
  std::int32_t TIOEXIFFields::*Number;
  double TIOEXIFFields::*Rational;
};

constexpr ExifField Text(std::uint16_t tag, AnsiString TIOEXIFFields::*f) {
  return {tag, ExifKind::Text, f, nullptr, nullptr};
}
// Stores into a string field just as Text does; the difference is the reader that FillExif calls
// for it.
constexpr ExifField Mini(std::uint16_t tag, AnsiString TIOEXIFFields::*f) {
  return {tag, ExifKind::Mini, f, nullptr, nullptr};
}
constexpr ExifField Number(std::uint16_t tag, std::int32_t TIOEXIFFields::*f) {
  return {tag, ExifKind::Number, nullptr, f, nullptr};
}
constexpr ExifField Rational(std::uint16_t tag, double TIOEXIFFields::*f) {
  return {tag, ExifKind::Rational, nullptr, nullptr, f};
}

using E = TIOEXIFFields;
// A field that is one plain value needs just a row here. The ISO speeds and the user comment stand
// outside the table, since one is read by index and the other is split in two.
const ExifField kExifFields[] = {Rational(33434, &E::EXIF_ExposureTime),
                                 Rational(33437, &E::EXIF_FNumber),
                                 Number(34850, &E::EXIF_ExposureProgram),
                                 Mini(36864, &E::EXIF_ExifVersion),
                                 Text(36867, &E::EXIF_DateTimeOriginal),
                                 Text(36868, &E::EXIF_DateTimeDigitized),
                                 Rational(37122, &E::EXIF_CompressedBitsPerPixel),
                                 Rational(37377, &E::EXIF_ShutterSpeedValue),
                                 Rational(37378, &E::EXIF_ApertureValue),
                                 Rational(37379, &E::EXIF_BrightnessValue),
                                 Rational(37380, &E::EXIF_ExposureBiasValue),
                                 Rational(37381, &E::EXIF_MaxApertureValue),
                                 Rational(37382, &E::EXIF_SubjectDistance),
                                 Number(37383, &E::EXIF_MeteringMode),
                                 Number(37384, &E::EXIF_LightSource),
                                 Number(37385, &E::EXIF_Flash),
                                 Rational(37386, &E::EXIF_FocalLength),
                                 Text(37520, &E::EXIF_SubsecTime),
                                 Text(37521, &E::EXIF_SubsecTimeOriginal),
                                 Text(37522, &E::EXIF_SubsecTimeDigitized),
                                 Mini(40960, &E::EXIF_FlashPixVersion),
                                 Number(40961, &E::EXIF_ColorSpace),
                                 Number(40962, &E::EXIF_PixelXDimension),
                                 Number(40963, &E::EXIF_PixelYDimension),
                                 Text(40964, &E::EXIF_RelatedSoundFile),
                                 Rational(41486, &E::EXIF_FocalPlaneXResolution),
                                 Rational(41487, &E::EXIF_FocalPlaneYResolution),
                                 Number(41488, &E::EXIF_FocalPlaneResolutionUnit),
                                 Rational(41493, &E::EXIF_ExposureIndex),
                                 Number(41495, &E::EXIF_SensingMethod),
                                 Number(41728, &E::EXIF_FileSource),
                                 Number(41729, &E::EXIF_SceneType)};
constexpr std::uint16_t kExifISOSpeedRatings = 34855;

// Each row assigns its field whether or not the tag exists, so values from an earlier page do not
// survive a call.
void FillExif(const TTIFFEnv& exif, TIOParamsVals& p) {
  for (const auto& f : kExifFields) {
    switch (f.Kind) {
      case ExifKind::Text:
        p.*f.Text = TIFFReadString(exif, f.Tag);
        break;
      case ExifKind::Mini:
        p.*f.Text = TIFFReadMiniString(exif, f.Tag);
        break;
      case ExifKind::Number:
        p.*f.Number = TIFFReadSingleValDef(exif, f.Tag, 0);
        break;
      case ExifKind::Rational:
        p.*f.Rational = TIFFReadSingleRational(exif, f.Tag);
        break;
    }
  }
  for (std::int32_t i = 0; i < 2; ++i) p.SetEXIF_ISOSpeedRatings(i, TIFFReadIndexValN(exif, kExifISOSpeedRatings, i));
  const AnsiString comment = TIFFReadString(exif, kExifUserComment);
  // A value of 12 bytes gives 8 to the code and 4 to the text. One of 8 bytes or fewer goes wholly
  // into the code and leaves the text empty.
  p.EXIF_UserCommentCode = comment.substr(0, std::min(comment.size(), kUserCommentCodeLength));
  p.EXIF_UserComment = comment.size() > kUserCommentCodeLength ? comment.substr(kUserCommentCodeLength) : AnsiString();
}

// The resolution unit makes the factor to inches; a truncated 0 falls back to the screen's.
std::int32_t TiffDpi(double value, double factor, std::int32_t fallback) {
  const double dpi = value * factor;
  // The range is tested before the cast because converting a double that does not fit an int is
  // undefined; NaN fails both comparisons and becomes 0 as well. With factor 1, 72.9 gives 72,
  // while 0.5 gives 0 and so the fallback.
  const auto truncated = dpi > 0 && dpi < 2147483647.0 ? static_cast<std::int32_t>(dpi) : 0;
  return truncated == 0 ? fallback : truncated;
}

std::int32_t ToPosition(double value, double factor) {
  const double p = value * factor;
  // Negative results are allowed and cut toward zero, -2.7 to -2. Whatever does not fit an int,
  // NaN included, becomes 0.
  return p > -2147483648.0 && p < 2147483647.0 ? static_cast<std::int32_t>(p) : 0;
}

}  // namespace

// The order matters: the height is needed for the rows per strip, and depth, compression and
// photometric for the correction and the palette further down. On false the record is only partly
// filled and should not be used.
bool TIFFReadPageVars(const TTIFFEnv& env, TTIFFVars& v) {
  v.ImageWidth = TIFFReadSingleValDef(env, kImageWidth, 0);
  v.ImageHeight = TIFFReadSingleValDef(env, kImageLength, 0);
  v.SamplesPerPixel = TIFFReadSingleValDef(env, kSamplesPerPixel, 1);
  // A page without the tag has 1 bit per sample.
  v.BitsPerSample = TIFFFindTAG(kBitsPerSample, env) < 0 ? 1 : TIFFReadIndexValN(env, kBitsPerSample, 0);
  // The record has one depth for all samples, so 8, 8, 8 passes and 5, 6, 5 is refused. When no
  // values can be read, the loop does not run and refuses nothing.
  for (const std::int32_t bits : TIFFReadArrayIntegers(env, kBitsPerSample))
    if (bits != v.BitsPerSample) return false;
  v.Compression = static_cast<std::uint16_t>(TIFFReadSingleValDef(env, kCompression, tiffNone));
  v.Photometric = static_cast<std::uint16_t>(TIFFReadSingleValDef(env, kPhotometric, tiffRGB));
  v.FillOrder = TIFFReadSingleValDef(env, kFillOrder, 1);
  v.Orientation = static_cast<std::uint16_t>(TIFFReadSingleValDef(env, kOrientation, 1));
  // 0, all bits set, negative as a signed number or beyond the height: one strip.
  v.RowsPerStrip = TIFFReadSingleValDef(env, kRowsPerStrip, v.ImageHeight);
  // On a page 100 rows high, a stored 4294967295 arrives as -1 and becomes 100. A height of 0
  // leaves 0 here.
  if (v.RowsPerStrip <= 0 || v.RowsPerStrip > v.ImageHeight) v.RowsPerStrip = v.ImageHeight;
  v.PlanarConfig = static_cast<std::uint16_t>(TIFFReadSingleValDef(env, kPlanarConfig, 1));
  v.T4Options = TIFFReadSingleValDef(env, kT4Options, 0);
  v.Predictor = TIFFReadSingleValDef(env, kPredictor, 1);
  // The default -1 tells a missing tile tag from a stored 0.
  v.TileWidth = TIFFReadSingleValDef(env, kTileWidth, -1);
  v.TileLength = TIFFReadSingleValDef(env, kTileLength, -1);
  v.ExtraSamples = TIFFReadSingleValDef(env, kExtraSamples, 0);
  v.JpegProc = TIFFReadSingleValDef(env, kJpegProc, 0);
  v.JpegInterchangeFormat = static_cast<std::uint32_t>(TIFFReadSingleValDef(env, kJpegInterchangeFormat, 0));
  v.JpegInterchangeFormatLength =
      static_cast<std::uint32_t>(TIFFReadSingleValDef(env, kJpegInterchangeFormatLength, 0));
  v.Software = TIFFReadString(env, kSoftware);
  // A single 1-bit sample cannot hold RGB, which is also the default when the photometric tag is
  // missing. For uncompressed and fax pages it is therefore taken as WhiteIsZero, and
  // TIFFCopyBilevel picks its inversion from that.
  if (v.SamplesPerPixel == 1 && v.BitsPerSample == 1 && v.Compression >= tiffNone && v.Compression <= tiffGroup4 &&
      v.Photometric == tiffRGB)
    v.Photometric = tiffWhiteIsZero;
  v.StripOffsets = Unsigned(TIFFReadArrayIntegers(env, kStripOffsets));
  v.StripByteCounts = Unsigned(TIFFReadArrayIntegers(env, kStripByteCounts));
  v.TileOffsets = Unsigned(TIFFReadArrayIntegers(env, kTileOffsets));
  v.TileByteCounts = Unsigned(TIFFReadArrayIntegers(env, kTileByteCounts));
  // One unreadable array is enough to clear the flag, but the function still returns true. A
  // caller has to look at ArraysWhole as well as at the result.
  v.ArraysWhole = !Unreadable(env, kStripOffsets, v.StripOffsets.size()) &&
                  !Unreadable(env, kStripByteCounts, v.StripByteCounts.size()) &&
                  !Unreadable(env, kTileOffsets, v.TileOffsets.size()) &&
                  !Unreadable(env, kTileByteCounts, v.TileByteCounts.size());
  // Tables cut short would still decode, with the wrong pixels.
  if (v.Compression == tiffJpeg) {
    v.JpegTables = TIFFReadValueBytes(env, kJpegTables);
    // Joined with the earlier value, so that readable tables cannot hide a strip or tile array
    // that failed.
    v.ArraysWhole = v.ArraysWhole && !Unreadable(env, kJpegTables, v.JpegTables.size());
  }
  if (v.Photometric == tiffPalette) {
    const auto colorMap = TIFFReadArrayIntegers(env, kColorMap);
    // A map that was read but is too short gives an empty palette and leaves ArraysWhole alone;
    // TIFFConvertPixels then paints every index black. Only a map without a single readable value
    // clears the flag.
    v.Palette = PaletteOf(colorMap, v.BitsPerSample);
    v.ArraysWhole = v.ArraysWhole && !Unreadable(env, kColorMap, colorMap.size());
  }
  return true;
}

// Expects v as TIFFReadPageVars left it after returning true. With Exif null, the fields that
// FillExif sets keep what the record held before.
void TIFFFillParams(const TTIFFEnv& env, const TTIFFEnv* Exif, const TTIFFVars& v, std::int32_t PageCount,
                    TIOParamsVals& p) {
  p.BitsPerSample = v.BitsPerSample;
  p.SamplesPerPixel = v.SamplesPerPixel;
  p.Width = v.ImageWidth;
  p.Height = v.ImageHeight;
  p.TIFF_ImageCount = PageCount;
  p.TIFF_Orientation = v.Orientation;
  p.TIFF_Compression = CompressionField(v);
  // Values up to tiffYCbCr are cast directly, so both enumerations must number them alike. CIELab
  // is mapped by name, and any other value leaves the field as it was.
  if (v.Photometric <= tiffYCbCr)
    p.TIFF_Photometric = static_cast<TIOTIFFPhotometInterpret>(v.Photometric);
  else if (v.Photometric == tiffCIELab)
    p.TIFF_Photometric = ioTIFF_CIELAB;
  p.TIFF_PlanarConfig = v.PlanarConfig;
  p.TIFF_DocumentName = TIFFReadString(env, kDocumentName);
  p.TIFF_ImageDescription = TIFFReadString(env, kImageDescription);
  p.TIFF_PageName = TIFFReadString(env, kPageName);
  // The tag holds a pair, the page's number and the total the file claims. That total is
  // independent of TIFF_ImageCount, which comes from the caller.
  p.TIFF_PageNumber = TIFFReadIndexValN(env, kPageNumber, 0);
  p.TIFF_PageCount = TIFFReadIndexValN(env, kPageNumber, 1);

  p.EXIF_Make = TIFFReadString(env, kMake);
  p.EXIF_Model = TIFFReadString(env, kModel);
  p.EXIF_Orientation = v.Orientation;
  p.EXIF_XResolution = TIFFReadSingleRational(env, kXResolution);
  p.EXIF_YResolution = TIFFReadSingleRational(env, kYResolution);
  // Without the tag the unit is 2, inches, so the factor below stays 1.
  p.EXIF_ResolutionUnit = TIFFReadSingleValDef(env, kResolutionUnit, 2);
  p.EXIF_Software = v.Software;
  p.EXIF_DateTime = TIFFReadString(env, kDateTime);
  for (std::int32_t i = 0; i < 2; ++i) p.SetEXIF_WhitePoint(i, TIFFReadRationalIndex(env, kWhitePoint, i));
  for (std::int32_t i = 0; i < 6; ++i)
    p.SetEXIF_PrimaryChromaticities(i, TIFFReadRationalIndex(env, kPrimaryChromaticities, i));
  for (std::int32_t i = 0; i < 3; ++i)
    p.SetEXIF_YCbCrCoefficients(i, TIFFReadRationalIndex(env, kYCbCrCoefficients, i));
  p.EXIF_YCbCrPositioning = TIFFReadSingleValDef(env, kYCbCrPositioning, 0);
  for (std::int32_t i = 0; i < 6; ++i)
    p.SetEXIF_ReferenceBlackWhite(i, TIFFReadRationalIndex(env, kReferenceBlackWhite, i));
  p.EXIF_Copyright = TIFFReadString(env, kCopyright);
  if (Exif) FillExif(*Exif, p);

  // Some writers give the IPTC tag as LONGs, some as bytes: its length is the count times
  // the size of its type, cut to the stream.
  p.IPTC_Info.Clear();
  const auto iptc = TIFFReadRawData(env, kIPTC);
  if (!iptc.empty()) p.IPTC_Info.LoadFromStandardBuffer(iptc.data(), static_cast<std::int32_t>(iptc.size()));

  // Cleared first, so that a page without a palette does not keep the map of the page read before
  // it.
  p.ColorMap.reset();
  p.ColorMapCount = 0;
  if (!v.Palette.empty()) KeepColorMap(p, v.Palette);
  // Only unit 3 is converted; every other value, also 1 for no unit, is treated as inches. The
  // EXIF resolution fields keep the stored figures, and only the dpi fields are scaled.
  const double factor = p.EXIF_ResolutionUnit == kResolutionUnitCentimetre ? kCentimetresPerInch : 1.0;
  p.DpiX = TiffDpi(p.EXIF_XResolution, factor, gSystemDPIX);
  p.DpiY = TiffDpi(p.EXIF_YResolution, factor, gSystemDPIY);
  p.TIFF_XPos = ToPosition(TIFFReadSingleRational(env, kXPosition), factor);
  p.TIFF_YPos = ToPosition(TIFFReadSingleRational(env, kYPosition), factor);
}
