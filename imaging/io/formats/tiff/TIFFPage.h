#pragma once
// What the reader knows of one page while it decodes it.

#include <cstdint>
#include <vector>

#include "imaging/io/formats/LZWHooks.h"
#include "imaging/model/support/RGB.h"
#include "platform/rtl/text/CodePage.h"

enum TTIFFCompressionCode : std::uint16_t {
  tiffNone = 1,
  tiffModifiedHuffman = 2,
  tiffGroup3 = 3,
  tiffGroup4 = 4,
  tiffLZW = 5,
  tiffOldJpeg = 6,
  tiffJpeg = 7,
  tiffPackBits = 32773
};
enum TTIFFPhotometricCode : std::uint16_t {
  tiffWhiteIsZero = 0,
  tiffBlackIsZero = 1,
  tiffRGB = 2,
  tiffPalette = 3,
  tiffTransparencyMask = 4,
  tiffCMYK = 5,
  tiffYCbCr = 6,
  tiffCIELab = 8
};

// T4Options bits.
constexpr std::int32_t kT4TwoDimensional = 1;
constexpr std::int32_t kT4FillBits = 4;
// Predictor of LZW rows stored as differences from the sample to their left.
constexpr std::int32_t kHorizontalDifferencing = 2;
// ExtraSamples value of an alpha channel that is not premultiplied.
constexpr std::int32_t kExtraSampleUnassociatedAlpha = 2;

struct TTIFFVars {
  std::int32_t ImageWidth = 0;
  std::int32_t ImageHeight = 0;
  std::int32_t SamplesPerPixel = 1;
  std::int32_t BitsPerSample = 1;
  std::int32_t RowsPerStrip = 0;
  std::int32_t TileWidth = -1;
  std::int32_t TileLength = -1;
  std::uint16_t Photometric = tiffRGB;
  std::uint16_t PlanarConfig = 1;
  std::uint16_t Orientation = 1;
  std::uint16_t Compression = tiffNone;
  std::vector<std::uint32_t> StripOffsets;
  std::vector<std::uint32_t> StripByteCounts;
  std::vector<std::uint32_t> TileOffsets;
  std::vector<std::uint32_t> TileByteCounts;
  std::vector<TRGB> Palette;
  std::int32_t Predictor = 1;
  std::vector<std::uint8_t> JpegTables;
  std::int32_t T4Options = 0;
  std::int32_t FillOrder = 1;
  AnsiString Software;
  TTIFFLZWDecompFunc LZWDecompress = nullptr;
  bool Intel = false;
  std::int32_t ExtraSamples = 0;
  std::int32_t JpegProc = 0;
  std::uint32_t JpegInterchangeFormat = 0;
  std::uint32_t JpegInterchangeFormatLength = 0;
  // Where offsets count from, and the stream's length.
  std::int32_t Base = 0;
  std::int64_t StreamSize = 0;
  // An alpha sample is written into the mask being filled.
  bool FillAlpha = false;
  // False when the page names an array its pixels are read through (block offsets or byte
  // counts, the palette, the JPEG tables) whose values the file does not hold whole.
  bool ArraysWhole = true;

  bool Bilevel() const { return SamplesPerPixel == 1 && BitsPerSample == 1 && Photometric != tiffPalette; }
  bool Fax() const {
    return Compression == tiffModifiedHuffman || Compression == tiffGroup3 || Compression == tiffGroup4;
  }
  bool Tiled() const { return TileWidth > 0 || TileLength > 0; }
  // The sample layout asks for an alpha channel.
  bool HasAlpha() const {
    return (SamplesPerPixel == 4 && ExtraSamples == kExtraSampleUnassociatedAlpha) ||
           (SamplesPerPixel == 2 && BitsPerSample == 8) || (SamplesPerPixel == 4 && Photometric == tiffRGB);
  }
};
