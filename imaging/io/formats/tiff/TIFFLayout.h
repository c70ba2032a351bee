#pragma once
// The numbers that lay out a TIFF file: the tags its readers and writers use and the sizes of
// its header and directory entries.

#include <cstdint>

enum : std::uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kFillOrder = 266,
  kDocumentName = 269,
  kImageDescription = 270,
  kMake = 271,
  kModel = 272,
  kStripOffsets = 273,
  kOrientation = 274,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kYResolution = 283,
  kPlanarConfig = 284,
  kPageName = 285,
  kXPosition = 286,
  kYPosition = 287,
  kT4Options = 292,
  kResolutionUnit = 296,
  kPageNumber = 297,
  kSoftware = 305,
  kDateTime = 306,
  kPredictor = 317,
  kWhitePoint = 318,
  kPrimaryChromaticities = 319,
  kColorMap = 320,
  kTileWidth = 322,
  kTileLength = 323,
  kTileOffsets = 324,
  kTileByteCounts = 325,
  kSubIFDs = 330,
  kExtraSamples = 338,
  kJpegTables = 347,
  kJpegProc = 512,
  kJpegInterchangeFormat = 513,
  kJpegInterchangeFormatLength = 514,
  kYCbCrCoefficients = 529,
  kYCbCrPositioning = 531,
  kReferenceBlackWhite = 532,
  kCopyright = 33432,
  kIPTC = 33723,
  kExifIFD = 34665,
  kGpsIFD = 34853,
  kInteroperabilityIFD = 40965
};

constexpr std::int32_t kTIFFHeaderBytes = 8;
constexpr std::int32_t kTIFFEntryBytes = 12;
// A value of up to this many bytes sits in its directory entry instead of being pointed to.
constexpr std::int32_t kTIFFInlineBytes = 4;
