/*
 * Fills, clears and copies the parameter record that format readers and writers share. The plain
 * values sit in two base structs, so a reset or a copy handles them by assigning the whole base.
 * The members declared in the class itself (size, resolution, palette, lists, thumbnail) need
 * lines of their own in SetDefaultParams and Assign. A record without an owner takes its defaults
 * without any outside size or resolution.
 */
#include "imaging/io/metadata/IOParamsVals.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"

namespace {

// Gives the copy its own storage, so two records never share a palette. A negative count is taken
// as 0 and yields an empty array, while a null map stays null.
std::unique_ptr<TRGB[]> CopyColorMap(const TRGB* Map, std::int32_t Count) {
  if (!Map) return nullptr;
  auto copy = std::make_unique<TRGB[]>(static_cast<std::size_t>(std::max(Count, 0)));
  std::copy(Map, Map + std::max(Count, 0), copy.get());
  return copy;
}

}  // namespace

TIOParamsVals::TIOParamsVals(TIOParamsOwner* Owner) : OwnerIO(Owner) { SetDefaultParams(); }

void TIOParamsVals::SetDefaultParams() {
  // Assigning a fresh base puts every plain value back, and it also sets the LZW hooks to null and
  // TGA_Date to 0. The lines further down that fill those in must therefore stay after it.
  static_cast<TIOParamsFields&>(*this) = TIOParamsFields{};
  ColorMap.reset();
  ColorMapCount = 0;
  if (OwnerIO) {
    if (const TBitmap* bitmap = OwnerIO->GetBitmap()) {
      Width = bitmap->Width();
      Height = bitmap->Height();
    }
    // Locals take the answer, so DpiX and DpiY keep their values when no view is attached.
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (OwnerIO->GetAttachedViewDpi(x, y)) {
      DpiX = x;
      DpiY = y;
    }
  }
  GIF_LZWDecompress = DefGIF_LZWDECOMPFUNC;
  GIF_LZWCompress = DefGIF_LZWCOMPFUNC;
  TIFF_LZWDecompress = DefTIFF_LZWDECOMPFUNC;
  TIFF_LZWCompress = DefTIFF_LZWCOMPFUNC;
  TGA_Date = Date();
  GIF_Comments.Clear();
  JPEG_MarkerList.Clear();
  IPTC_Info.Clear();
  PXM_Comments.Clear();
  ResetEXIF();
}

void TIOParamsVals::ResetInfo() {
  IPTC_Info.Clear();
  JPEG_MarkerList.Clear();
  ResetEXIF();
  GIF_Comments.Clear();
  TIFF_DocumentName.clear();
  TIFF_ImageDescription.clear();
  TIFF_PageName.clear();
  TGA_ImageID.clear();
  TGA_Author.clear();
  TGA_JobName.clear();
  PXM_Comments.Clear();
}

void TIOParamsVals::ResetEXIF() {
  EXIF_Present = false;
  EXIF_Thumbnail.reset();
  static_cast<TIOEXIFFields&>(*this) = TIOEXIFFields{};
}

void TIOParamsVals::Assign(const TIOParamsVals& Source) {
  if (&Source == this) return;
  static_cast<TIOParamsFields&>(*this) = Source;
  static_cast<TIOEXIFFields&>(*this) = Source;
  // These fields are outside both base structs, so the two assignments above miss them. A field
  // added to the class itself needs its own line here.
  Width = Source.Width;
  Height = Source.Height;
  DpiX = Source.DpiX;
  DpiY = Source.DpiY;
  ColorMap = CopyColorMap(Source.ColorMap.get(), Source.ColorMapCount);
  ColorMapCount = Source.ColorMapCount;
  GIF_Comments = Source.GIF_Comments;
  JPEG_MarkerList.Assign(&Source.JPEG_MarkerList);
  IPTC_Info.Assign(&Source.IPTC_Info);
  PXM_Comments = Source.PXM_Comments;
  EXIF_Present = Source.EXIF_Present;
  if (Source.EXIF_Thumbnail) {
    if (!EXIF_Thumbnail) EXIF_Thumbnail = std::make_unique<TRKBitmap>();
    EXIF_Thumbnail->Assign(Source.EXIF_Thumbnail.get());
  }
}

// Takes the fields one by one because the base struct also holds page positions, texts and frame
// indexes, which must stay each image's own. A new encoder setting has to be added here to reach
// the other images.
void TIOParamsVals::AssignCompressionInfo(const TIOParamsVals& Source) {
  BitsPerSample = Source.BitsPerSample;
  SamplesPerPixel = Source.SamplesPerPixel;
  TIFF_Compression = Source.TIFF_Compression;
  TIFF_Photometric = Source.TIFF_Photometric;
  TIFF_PlanarConfig = Source.TIFF_PlanarConfig;
  TIFF_Orientation = Source.TIFF_Orientation;
  TIFF_LZWDecompress = Source.TIFF_LZWDecompress;
  TIFF_LZWCompress = Source.TIFF_LZWCompress;
  TIFF_ApplyOrientation = Source.TIFF_ApplyOrientation;
  TIFF_JpegQuality = Source.TIFF_JpegQuality;
  GIF_Interlaced = Source.GIF_Interlaced;
  GIF_LZWDecompress = Source.GIF_LZWDecompress;
  GIF_LZWCompress = Source.GIF_LZWCompress;
  JPEG_ColorSpace = Source.JPEG_ColorSpace;
  JPEG_Quality = Source.JPEG_Quality;
  JPEG_DCTMethod = Source.JPEG_DCTMethod;
  JPEG_OptimalHuffman = Source.JPEG_OptimalHuffman;
  JPEG_Smoothing = Source.JPEG_Smoothing;
  JPEG_Progressive = Source.JPEG_Progressive;
  J2000_ColorSpace = Source.J2000_ColorSpace;
  J2000_Rate = Source.J2000_Rate;
  J2000_ScalableBy = Source.J2000_ScalableBy;
  PCX_Version = Source.PCX_Version;
  PCX_Compression = Source.PCX_Compression;
  BMP_Version = Source.BMP_Version;
  BMP_Compression = Source.BMP_Compression;
  PNG_Interlaced = Source.PNG_Interlaced;
  PNG_Filter = Source.PNG_Filter;
  PNG_CompressionLevel = Source.PNG_CompressionLevel;
  TGA_Compressed = Source.TGA_Compressed;
  TGA_GrayLevel = Source.TGA_GrayLevel;
}
