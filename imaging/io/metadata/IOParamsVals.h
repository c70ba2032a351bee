#pragma once
// The per-image parameter record of image input and output: what a format reader found in
// a file (size, depth, resolution, palette, the format's own settings, comments, metadata)
// and what a format writer encodes with. Each I/O component owns one; dialogs and the
// frames of multi-image files keep copies. Field names, types and defaults are shared by
// every format filter. The record also has a versioned stream form of its own.

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/metadata/IOParamsOwner.h"
#include "imaging/model/metadata/RKIPTCInfoList.h"
#include "imaging/model/metadata/RKMarkerList.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/objects/StringList.h"
#include "platform/rtl/text/CodePage.h"
#include "platform/rtl/time/DateTime.h"

// The enumerations are stored in one byte each, in the record and in its stream form.
enum TIOTIFFCompression : std::uint8_t {
  ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX,
  ioTIFF_LZW, ioTIFF_OLDJPEG, ioTIFF_JPEG, ioTIFF_PACKBITS, ioTIFF_UNKNOWN
};
enum TIOTIFFPhotometInterpret : std::uint8_t {
  ioTIFF_WHITEISZERO, ioTIFF_BLACKISZERO, ioTIFF_RGB, ioTIFF_RGBPALETTE,
  ioTIFF_TRANSPMASK, ioTIFF_CMYK, ioTIFF_YCBCR, ioTIFF_CIELAB
};
enum TIOJPEGColorspace : std::uint8_t { ioJPEG_RGB, ioJPEG_GRAYLEV, ioJPEG_YCbCr, ioJPEG_CMYK, ioJPEG_YCbCrK };
enum TIOJPEGDctMethod : std::uint8_t { ioJPEG_ISLOW, ioJPEG_IFAST, ioJPEG_FLOAT };
// ioJPEG_AUTOCALC chooses the scale that brings the image nearest to Width x Height.
enum TIOJPEGScale : std::uint8_t { ioJPEG_AUTOCALC, ioJPEG_FULLSIZE, ioJPEG_HALF, ioJPEG_QUARTER, ioJPEG_EIGHTH };
enum TIOJ2000ColorSpace : std::uint8_t { ioJ2000_GRAYLEV, ioJ2000_RGB, ioJ2000_YCbCr };
enum TIOJ2000ScalableBy : std::uint8_t { ioJ2000_Rate, ioJ2000_Resolution };
enum TIOPCXCompression : std::uint8_t { ioPCX_UNCOMPRESSED, ioPCX_RLE };
enum TIOBMPVersion : std::uint8_t { ioBMP_BM, ioBMP_BM3, ioBMP_BMOS2V1, ioBMP_BMOS2V2 };
enum TIOBMPCompression : std::uint8_t { ioBMP_UNCOMPRESSED, ioBMP_RLE };
enum TIOPNGFilter : std::uint8_t { ioPNG_FILTER_NONE, ioPNG_FILTER_SUB, ioPNG_FILTER_PAETH };

constexpr std::int32_t kIOICOSizeCount = 16;
struct TIOICOSize {
  std::int32_t Width;
  std::int32_t Height;
};
// Sizes and bit depths of the images of an icon file to write; entries not in use are 0.
using TIOICOSizes = std::array<TIOICOSize, kIOICOSizeCount>;
using TIOICOBitCount = std::array<std::int32_t, kIOICOSizeCount>;

// The record's plain values with their defaults: SetDefaultParams puts them back and
// Assign copies them.
struct TIOParamsFields {
  std::int32_t BitsPerSample = 8;
  std::int32_t SamplesPerPixel = 3;
  // Type number of the file last read (see the format registry); 0 none.
  std::int32_t FileType = 0;
  // File last read; stream loads clear it.
  AnsiString FileName;

  TIOTIFFCompression TIFF_Compression = ioTIFF_UNCOMPRESSED;
  // Page to read, or position at which to insert.
  std::int32_t TIFF_ImageIndex = 0;
  TIOTIFFPhotometInterpret TIFF_Photometric = ioTIFF_RGB;
  std::int32_t TIFF_PlanarConfig = 1;
  std::int32_t TIFF_XPos = 0;
  std::int32_t TIFF_YPos = 0;
  AnsiString TIFF_DocumentName;
  AnsiString TIFF_ImageDescription;
  AnsiString TIFF_PageName;
  std::int32_t TIFF_PageNumber = 0;
  std::int32_t TIFF_PageCount = 0;
  std::int32_t TIFF_Orientation = 1;
  // Borrowed from the host; SetDefaultParams takes the global hooks.
  TTIFFLZWDecompFunc TIFF_LZWDecompress = nullptr;
  TTIFFLZWCompFunc TIFF_LZWCompress = nullptr;
  // The reader turns and flips the image by TIFF_Orientation.
  bool TIFF_ApplyOrientation = false;
  std::int32_t TIFF_JpegQuality = 80;
  std::int32_t TIFF_ImageCount = 0;

  // The header's six bytes and a NUL as read; a writer takes the first six characters.
  AnsiString GIF_Version = "GIF89a";
  // Frame to read, or position at which to insert.
  std::int32_t GIF_ImageIndex = 0;
  std::int32_t GIF_XPos = 0;
  std::int32_t GIF_YPos = 0;
  // Hundredths of a second.
  std::int32_t GIF_DelayTime = 0;
  bool GIF_HasTransparentColor = false;
  TRGB GIF_TransparentColor{0, 0, 0};
  bool GIF_Interlaced = false;
  std::int32_t GIF_ScreenWidth = 0;
  std::int32_t GIF_ScreenHeight = 0;
  TRGB GIF_Background{0, 0, 0};
  std::int32_t GIF_AspectRatio = 0;
  // Borrowed from the host; SetDefaultParams takes the global hooks.
  TGIFLZWDecompFunc GIF_LZWDecompress = nullptr;
  TGIFLZWCompFunc GIF_LZWCompress = nullptr;
  std::int32_t GIF_ImageCount = 0;

  TIOJPEGColorspace JPEG_ColorSpace = ioJPEG_YCbCr;
  std::int32_t JPEG_Quality = 80;
  TIOJPEGDctMethod JPEG_DCTMethod = ioJPEG_ISLOW;
  bool JPEG_OptimalHuffman = false;
  std::int32_t JPEG_Smoothing = 0;
  bool JPEG_Progressive = false;
  TIOJPEGScale JPEG_Scale = ioJPEG_FULLSIZE;
  // Scale denominator the reader applied: 1, 2, 4 or 8.
  std::int32_t JPEG_ScaleUsed = 1;
  // Full size of a JPEG before decode scaling; 0: as Width and Height.
  std::int32_t OriginalWidth = 0;
  std::int32_t OriginalHeight = 0;

  TIOJ2000ColorSpace J2000_ColorSpace = ioJ2000_RGB;
  double J2000_Rate = 1.0;
  TIOJ2000ScalableBy J2000_ScalableBy = ioJ2000_Rate;

  std::int32_t PCX_Version = 5;
  TIOPCXCompression PCX_Compression = ioPCX_RLE;
  TIOBMPVersion BMP_Version = ioBMP_BM3;
  TIOBMPCompression BMP_Compression = ioBMP_UNCOMPRESSED;
  std::int32_t ICO_ImageIndex = 0;
  // Put under transparent pixels.
  TRGB ICO_Background{255, 255, 255};
  TIOICOSizes ICO_Sizes{{{64, 64}}};
  TIOICOBitCount ICO_BitCount{8};
  std::int32_t CUR_ImageIndex = 0;
  std::int32_t CUR_HotSpotX = 0;
  std::int32_t CUR_HotSpotY = 0;
  TRGB CUR_Background{255, 255, 255};
  bool PNG_Interlaced = false;
  TRGB PNG_Background{0, 0, 0};
  TIOPNGFilter PNG_Filter = ioPNG_FILTER_NONE;
  std::int32_t PNG_CompressionLevel = 5;

  std::int32_t TGA_XPos = 0;
  std::int32_t TGA_YPos = 0;
  bool TGA_Compressed = true;
  AnsiString TGA_ImageID;
  AnsiString TGA_Author;
  // SetDefaultParams takes today's date.
  TDateTime TGA_Date = 0;
  AnsiString TGA_JobName;
  TRGB TGA_Background{0, 0, 0};
  double TGA_AspectRatio = 1.0;
  double TGA_Gamma = 2.2;
  // 8-bit data written as grey.
  bool TGA_GrayLevel = false;

  std::int32_t AVI_FrameCount = 0;
  // Milliseconds.
  std::int32_t AVI_FrameDelayTime = 0;
};

// The EXIF data of the last read, each from its tag; all 0 and empty after a reset.
struct TIOEXIFFields {
  AnsiString EXIF_ImageDescription;
  AnsiString EXIF_Make;
  AnsiString EXIF_Model;
  std::int32_t EXIF_Orientation = 0;
  double EXIF_XResolution = 0;
  double EXIF_YResolution = 0;
  std::int32_t EXIF_ResolutionUnit = 0;
  AnsiString EXIF_Software;
  AnsiString EXIF_DateTime;
  std::array<double, 2> EXIF_WhitePoint{};
  std::array<double, 6> EXIF_PrimaryChromaticities{};
  std::array<double, 3> EXIF_YCbCrCoefficients{};
  std::int32_t EXIF_YCbCrPositioning = 0;
  std::array<double, 6> EXIF_ReferenceBlackWhite{};
  AnsiString EXIF_Copyright;
  double EXIF_ExposureTime = 0;
  double EXIF_FNumber = 0;
  std::int32_t EXIF_ExposureProgram = 0;
  std::array<std::int32_t, 2> EXIF_ISOSpeedRatings{};
  AnsiString EXIF_ExifVersion;
  AnsiString EXIF_DateTimeOriginal;
  AnsiString EXIF_DateTimeDigitized;
  double EXIF_CompressedBitsPerPixel = 0;
  double EXIF_ShutterSpeedValue = 0;
  double EXIF_ApertureValue = 0;
  double EXIF_BrightnessValue = 0;
  double EXIF_ExposureBiasValue = 0;
  double EXIF_MaxApertureValue = 0;
  double EXIF_SubjectDistance = 0;
  std::int32_t EXIF_MeteringMode = 0;
  std::int32_t EXIF_LightSource = 0;
  std::int32_t EXIF_Flash = 0;
  double EXIF_FocalLength = 0;
  AnsiString EXIF_SubsecTime;
  AnsiString EXIF_SubsecTimeOriginal;
  AnsiString EXIF_SubsecTimeDigitized;
  AnsiString EXIF_FlashPixVersion;
  std::int32_t EXIF_ColorSpace = 0;
  std::int32_t EXIF_PixelXDimension = 0;
  std::int32_t EXIF_PixelYDimension = 0;
  AnsiString EXIF_RelatedSoundFile;
  double EXIF_FocalPlaneXResolution = 0;
  double EXIF_FocalPlaneYResolution = 0;
  std::int32_t EXIF_FocalPlaneResolutionUnit = 0;
  double EXIF_ExposureIndex = 0;
  std::int32_t EXIF_SensingMethod = 0;
  std::int32_t EXIF_FileSource = 0;
  std::int32_t EXIF_SceneType = 0;
  // From the ninth byte of the tag on; the first eight bytes name its character code.
  AnsiString EXIF_UserComment;
  AnsiString EXIF_UserCommentCode;
};

class TIOParamsVals : public TObject, public TIOParamsFields, public TIOEXIFFields {
 public:
  // Takes its defaults (SetDefaultParams), reading the owner when there is one.
  explicit TIOParamsVals(TIOParamsOwner* Owner);
  TIOParamsVals(const TIOParamsVals&) = delete;
  TIOParamsVals& operator=(const TIOParamsVals&) = delete;

  // Every field to its default, except JPEG_WarningCount and JPEG_WarningCode. Width and
  // Height come from the owner's framework bitmap and DpiX and DpiY from its attached view;
  // without them those four keep their values.
  void SetDefaultParams();
  // Forgets what a previous read left that the next read might not overwrite: the IPTC
  // and marker lists, the EXIF block, the comments and the TIFF and TGA texts.
  void ResetInfo();
  void ResetEXIF();
  // Copies every field but OwnerIO and the two JPEG warning fields. A source without an
  // EXIF thumbnail leaves this record's thumbnail in place.
  void Assign(const TIOParamsVals& Source);
  // Copies the encoder settings only.
  void AssignCompressionInfo(const TIOParamsVals& Source);

  // Element access; the caller keeps the index within the array.
  void SetEXIF_ISOSpeedRatings(std::int32_t Index, std::int32_t Value) { EXIF_ISOSpeedRatings[Index] = Value; }
  std::int32_t GetEXIF_ISOSpeedRatings(std::int32_t Index) const { return EXIF_ISOSpeedRatings[Index]; }
  void SetEXIF_WhitePoint(std::int32_t Index, double Value) { EXIF_WhitePoint[Index] = Value; }
  double GetEXIF_WhitePoint(std::int32_t Index) const { return EXIF_WhitePoint[Index]; }
  void SetEXIF_PrimaryChromaticities(std::int32_t Index, double Value) { EXIF_PrimaryChromaticities[Index] = Value; }
  double GetEXIF_PrimaryChromaticities(std::int32_t Index) const { return EXIF_PrimaryChromaticities[Index]; }
  void SetEXIF_YCbCrCoefficients(std::int32_t Index, double Value) { EXIF_YCbCrCoefficients[Index] = Value; }
  double GetEXIF_YCbCrCoefficients(std::int32_t Index) const { return EXIF_YCbCrCoefficients[Index]; }
  void SetEXIF_ReferenceBlackWhite(std::int32_t Index, double Value) { EXIF_ReferenceBlackWhite[Index] = Value; }
  double GetEXIF_ReferenceBlackWhite(std::int32_t Index) const { return EXIF_ReferenceBlackWhite[Index]; }

  void SetDpi(std::int32_t Value) { DpiX = DpiY = Value; }
  // The format's name and first extension, with a word for its variant, e.g.
  // "JPEG Bitmap (JPG) YCbCr"; empty for a type the registry does not know.
  AnsiString GetFileTypeStr() const;

  // Always writes the newest version.
  void SaveToStream(TStream& Stream) const;
  // Reads any version up to the newest. A stream that ends early or holds a count, length
  // or version that cannot be right raises EReadError and leaves the record and the
  // stream's position as they were.
  void LoadFromStream(TStream& Stream);
  // Raise the file stream's errors when the file cannot be created or opened.
  void SaveToFile(const AnsiString& FileName) const;
  void LoadFromFile(const AnsiString& FileName);

  // Not copied, not stored.
  TIOParamsOwner* OwnerIO;

  // Kept by SetDefaultParams unless the owner gives them.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t DpiX = 0;
  std::int32_t DpiY = 0;

  // Palette of the image read: ColorMapCount entries, or nullptr.
  std::unique_ptr<TRGB[]> ColorMap;
  std::int32_t ColorMapCount = 0;

  TStringList GIF_Comments;
  TRKMarkerList JPEG_MarkerList;
  TRKIPTCInfoList IPTC_Info;
  TStringList PXM_Comments;
  bool EXIF_Present = false;
  std::unique_ptr<TRKBitmap> EXIF_Thumbnail;

  // Decoder warnings of the last read; the record itself never changes them.
  std::int32_t JPEG_WarningCount = 0;
  std::int32_t JPEG_WarningCode = 0;
};
