/*
 * Checks what a parameter record holds in memory after construction, SetDefaultParams, ResetInfo,
 * Assign and AssignCompressionInfo, and which text GetFileTypeStr makes of it. Fields are first
 * moved off their defaults, so that kept, cleared and copied values can be told apart. Records get
 * a null owner unless the owner matters; then FakeOwner supplies the bitmap size and view
 * resolution that SetDefaultParams reads. The LZW hooks are globals that every new record picks
 * up, so the test that sets them must also put them back to null.
 */
#include "imaging/io/metadata/IOParamsVals.h"

#include <gtest/gtest.h>

#include "imaging/io/formats/LZWHooks.h"
#include "platform/gfx/Bitmap.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// An I/O component as far as the record reads it.
class FakeOwner : public TIOParamsOwner {
 public:
  // The fake keeps ownership and lends the pointer; it is null until a test puts a bitmap in.
  TBitmap* GetBitmap() override { return bitmap.get(); }
  // Without a view, x and y are left untouched and false is returned, the case in which the record
  // must keep its own resolution.
  bool GetAttachedViewDpi(std::int32_t& x, std::int32_t& y) override {
    if (!hasView) return false;
    x = viewDpiX;
    y = viewDpiY;
    return true;
  }

  std::unique_ptr<TBitmap> bitmap;
  bool hasView = false;
  std::int32_t viewDpiX = 0;
  std::int32_t viewDpiY = 0;
};

// The two coders have empty bodies because the tests only compare their addresses; their
// signatures must match the hook types.
void GifDecoder(TStream&, std::int32_t, std::int32_t, bool, std::uint8_t*) {}
void TiffEncoder(const std::uint8_t*, std::int32_t, TStream&, void*&) {}

TEST(IOParamsValsTest, DefaultsOfANewRecord) {
  // The clock is set before the record exists because its constructor takes the date.
  // 1,781,265,600,000 ms are 20616.5 days after 1970-01-01, which is day 25569 in this count:
  // 46185.5, of which TGA_Date keeps the whole day.
  VirtualClockScope clock(1'781'265'600'000);  // 2026-06-12 noon UTC, day 46185
  const TIOParamsVals p(nullptr);
  EXPECT_EQ(p.OwnerIO, nullptr);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 3);
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.DpiX, 0);
  EXPECT_EQ(p.FileType, 0);
  EXPECT_EQ(p.TIFF_Photometric, ioTIFF_RGB);
  EXPECT_EQ(p.TIFF_PlanarConfig, 1);
  EXPECT_EQ(p.TIFF_Orientation, 1);
  EXPECT_EQ(p.TIFF_JpegQuality, 80);
  EXPECT_EQ(p.GIF_Version, "GIF89a");
  EXPECT_EQ(p.JPEG_ColorSpace, ioJPEG_YCbCr);
  EXPECT_EQ(p.JPEG_Quality, 80);
  EXPECT_EQ(p.JPEG_Scale, ioJPEG_FULLSIZE);
  EXPECT_EQ(p.JPEG_ScaleUsed, 1);
  EXPECT_EQ(p.J2000_ColorSpace, ioJ2000_RGB);
  EXPECT_EQ(p.J2000_Rate, 1.0);
  EXPECT_EQ(p.PCX_Version, 5);
  EXPECT_EQ(p.PCX_Compression, ioPCX_RLE);
  EXPECT_EQ(p.BMP_Version, ioBMP_BM3);
  EXPECT_EQ(p.ICO_Background.r, 255);
  EXPECT_EQ(p.CUR_Background.b, 255);
  EXPECT_EQ(p.PNG_CompressionLevel, 5);
  EXPECT_TRUE(p.TGA_Compressed);
  EXPECT_EQ(p.TGA_Date, 46185);
  EXPECT_EQ(p.TGA_AspectRatio, 1.0);
  EXPECT_EQ(p.TGA_Gamma, 2.2);
  // Entry 0 alone describes an icon size, 64 x 64 at 8 bits; the later entries checked here are
  // zero.
  EXPECT_EQ(p.ICO_Sizes[0].Width, 64);
  EXPECT_EQ(p.ICO_Sizes[0].Height, 64);
  EXPECT_EQ(p.ICO_Sizes[1].Width, 0);
  EXPECT_EQ(p.ICO_BitCount[0], 8);
  EXPECT_EQ(p.ICO_BitCount[15], 0);
  EXPECT_EQ(p.ColorMap, nullptr);
  EXPECT_EQ(p.EXIF_Thumbnail, nullptr);
}

TEST(IOParamsValsTest, DefaultsReadTheOwnersBitmapAndViewWhenItHasThem) {
  FakeOwner owner;
  TIOParamsVals p(&owner);
  // Four different numbers, so that a mix-up between the fields would show.
  p.Width = 11;
  p.Height = 12;
  p.DpiX = 13;
  p.DpiY = 14;
  p.SetDefaultParams();  // neither bitmap nor view: the four keep their values
  EXPECT_EQ(p.Width, 11);
  EXPECT_EQ(p.DpiY, 14);

  owner.bitmap = std::make_unique<TBitmap>();
  owner.bitmap->SetSize(40, 30);
  owner.hasView = true;
  owner.viewDpiX = 300;
  owner.viewDpiY = 200;
  // The owner is asked again on each call: the bitmap and view were added after the record was
  // built and still take effect.
  p.SetDefaultParams();
  EXPECT_EQ(p.Width, 40);
  EXPECT_EQ(p.Height, 30);
  EXPECT_EQ(p.DpiX, 300);
  EXPECT_EQ(p.DpiY, 200);
}

TEST(IOParamsValsTest, DefaultsTakeTheHostsHooksAndForgetACursorsHotSpot) {
  // The hooks must be in place before the record is built, since its constructor reads them.
  DefGIF_LZWDECOMPFUNC = GifDecoder;
  DefTIFF_LZWCOMPFUNC = TiffEncoder;
  TIOParamsVals p(nullptr);
  // Cleared as soon as the record has its copies. This keeps the test's coders out of records
  // built later, and it lets the SetDefaultParams call below find null.
  DefGIF_LZWDECOMPFUNC = nullptr;
  DefTIFF_LZWCOMPFUNC = nullptr;
  EXPECT_EQ(p.GIF_LZWDecompress, GifDecoder);
  EXPECT_EQ(p.TIFF_LZWCompress, TiffEncoder);
  // This hook was not set, so setting the GIF decoder must not bring in an encoder.
  EXPECT_EQ(p.GIF_LZWCompress, nullptr);

  p.CUR_HotSpotX = 5;
  p.CUR_HotSpotY = 6;
  p.JPEG_WarningCount = 3;
  p.JPEG_WarningCode = 4;
  p.ColorMapCount = 1;
  p.ColorMap.reset(new TRGB[1]{});
  p.GIF_Comments.Add("x");
  p.EXIF_Present = true;
  p.EXIF_Make = "camera";
  p.SetDefaultParams();
  EXPECT_EQ(p.CUR_HotSpotX, 0);
  EXPECT_EQ(p.CUR_HotSpotY, 0);
  // The record follows the hooks' present state, so the decoder it took at construction is
  // dropped.
  EXPECT_EQ(p.GIF_LZWDecompress, nullptr);
  EXPECT_EQ(p.ColorMap, nullptr);
  EXPECT_EQ(p.ColorMapCount, 0);
  EXPECT_EQ(p.GIF_Comments.Count(), 0);
  EXPECT_FALSE(p.EXIF_Present);
  EXPECT_EQ(p.EXIF_Make, "");
  // Left alone.
  EXPECT_EQ(p.JPEG_WarningCount, 3);
  EXPECT_EQ(p.JPEG_WarningCode, 4);
}

TEST(IOParamsValsTest, ResetInfoForgetsOnlyWhatAReadLeaves) {
  TIOParamsVals p(nullptr);
  p.IPTC_Info.AddStringItem(2, 25, "kw");
  p.JPEG_MarkerList.AddMarker(0xFE, "c", 1);
  p.GIF_Comments.Add("g");
  p.PXM_Comments.Add("p");
  p.TIFF_DocumentName = p.TIFF_ImageDescription = p.TIFF_PageName = "t";
  p.TGA_ImageID = p.TGA_Author = p.TGA_JobName = "t";
  // An empty bitmap object is enough here, as only the pointer is checked after the reset.
  p.EXIF_Thumbnail = std::make_unique<TRKBitmap>();
  p.EXIF_Present = true;
  p.EXIF_FNumber = 2.8;
  p.SetEXIF_ISOSpeedRatings(1, 400);
  p.JPEG_Quality = 50;
  p.FileName = "kept.jpg";
  p.ResetInfo();
  EXPECT_EQ(p.IPTC_Info.GetCount(), 0);
  EXPECT_EQ(p.JPEG_MarkerList.GetCount(), 0);
  // Counts cannot be negative, so a sum of 0 means both lists are empty; likewise the joined
  // strings below are empty only if each one is.
  EXPECT_EQ(p.GIF_Comments.Count() + p.PXM_Comments.Count(), 0);
  EXPECT_EQ(p.TIFF_DocumentName + p.TIFF_ImageDescription + p.TIFF_PageName, "");
  EXPECT_EQ(p.TGA_ImageID + p.TGA_Author + p.TGA_JobName, "");
  EXPECT_EQ(p.EXIF_Thumbnail, nullptr);
  EXPECT_FALSE(p.EXIF_Present);
  EXPECT_EQ(p.EXIF_FNumber, 0);
  EXPECT_EQ(p.GetEXIF_ISOSpeedRatings(1), 0);
  // Settings and the file name were not read out of an image's metadata, so they outlive the
  // reset.
  EXPECT_EQ(p.JPEG_Quality, 50);
  EXPECT_EQ(p.FileName, "kept.jpg");
}

TEST(IOParamsValsTest, AssignGivesTheCopyItsOwnPaletteAndThumbnail) {
  FakeOwner owner;
  TIOParamsVals source(&owner);
  source.ColorMapCount = 2;
  source.ColorMap.reset(new TRGB[2]{{1, 2, 3}, {4, 5, 6}});
  source.Width = 7;
  source.DpiY = 72;
  source.JPEG_MarkerList.AddMarker(0xE1, "Exif", 4);
  source.GIF_Comments.Add("comment");
  source.JPEG_WarningCount = 9;
  source.SetEXIF_WhitePoint(1, 0.33);
  source.EXIF_Thumbnail = std::make_unique<TRKBitmap>();
  source.EXIF_Thumbnail->Allocate(3, 2, rk24RGB);

  TIOParamsVals copy(nullptr);
  copy.Assign(source);
  // The source has an owner and nine warnings; the copy keeps its own null owner and its count of
  // 0, since neither is part of what Assign copies.
  EXPECT_EQ(copy.OwnerIO, nullptr);
  EXPECT_EQ(copy.JPEG_WarningCount, 0);
  EXPECT_EQ(copy.Width, 7);
  EXPECT_EQ(copy.DpiY, 72);
  EXPECT_EQ(copy.JPEG_MarkerList.GetCount(), 1);
  EXPECT_EQ(copy.GIF_Comments.Strings(0), "comment");
  EXPECT_EQ(copy.GetEXIF_WhitePoint(1), 0.33);
  // Ends the test on null, because the lines below dereference the thumbnail.
  ASSERT_NE(copy.EXIF_Thumbnail, nullptr);
  EXPECT_NE(copy.EXIF_Thumbnail.get(), source.EXIF_Thumbnail.get());
  EXPECT_EQ(copy.EXIF_Thumbnail->Width, 3);
  ASSERT_NE(copy.ColorMap, nullptr);
  EXPECT_NE(copy.ColorMap.get(), source.ColorMap.get());
  // Frees the source's palette before the copy's is read, so the value must come from an array of
  // the copy's own. It is 6 because r is the third number in the braces.
  source.ColorMap.reset();
  EXPECT_EQ(copy.ColorMap[1].r, 6);

  // A source without thumbnail leaves the copy's in place.
  TIOParamsVals plain(nullptr);
  copy.Assign(plain);
  EXPECT_NE(copy.EXIF_Thumbnail, nullptr);
  // The palette follows another rule than the thumbnail: a source without one clears the copy's.
  EXPECT_EQ(copy.ColorMap, nullptr);
}

TEST(IOParamsValsTest, AssignCompressionInfoCopiesTheEncoderSettingsOnly) {
  TIOParamsVals source(nullptr);
  source.JPEG_Quality = 30;
  source.TIFF_Compression = ioTIFF_G4FAX;
  source.PNG_CompressionLevel = 9;
  source.TGA_GrayLevel = true;
  source.J2000_Rate = 0.5;
  // These three describe the image and the file rather than the encoder, so the copy must still
  // show its defaults for them.
  source.Width = 100;
  source.FileName = "a.png";
  source.GIF_ImageIndex = 3;
  TIOParamsVals copy(nullptr);
  copy.AssignCompressionInfo(source);
  EXPECT_EQ(copy.JPEG_Quality, 30);
  EXPECT_EQ(copy.TIFF_Compression, ioTIFF_G4FAX);
  EXPECT_EQ(copy.PNG_CompressionLevel, 9);
  EXPECT_TRUE(copy.TGA_GrayLevel);
  EXPECT_EQ(copy.J2000_Rate, 0.5);
  EXPECT_EQ(copy.Width, 0);
  EXPECT_EQ(copy.FileName, "");
  EXPECT_EQ(copy.GIF_ImageIndex, 0);
}

TEST(IOParamsValsTest, FileTypeTextNamesFormatAndVariant) {
  struct Case {
    const char* expected;
    // A plain function pointer suffices, since the lambdas in the table capture nothing.
    void (*set)(TIOParamsVals&);
  };
  // FileType picks the format's name, and a field of that format may add a variant. Entries that
  // set FileType alone rest on the record's defaults: type 11 reads "Compressed" because
  // TGA_Compressed starts true, type 13 ends in "RGB", and type 4 has no suffix because its
  // default is RLE. Without a suffix no blank may trail.
  const Case cases[] = {
      {"", [](TIOParamsVals& p) { p.FileType = 0; }},
      {"", [](TIOParamsVals& p) { p.FileType = 99; }},
      {"TIFF Bitmap (TIF) LZW", [](TIOParamsVals& p) { p.FileType = 1, p.TIFF_Compression = ioTIFF_LZW; }},
      {"TIFF Bitmap (TIF) Jpeg v.5", [](TIOParamsVals& p) { p.FileType = 1, p.TIFF_Compression = ioTIFF_OLDJPEG; }},
      {"TIFF Bitmap (TIF)", [](TIOParamsVals& p) { p.FileType = 1, p.TIFF_Compression = ioTIFF_UNKNOWN; }},
      {"CompuServe Bitmap (GIF) Interlaced", [](TIOParamsVals& p) { p.FileType = 2, p.GIF_Interlaced = true; }},
      {"JPEG Bitmap (JPG)", [](TIOParamsVals& p) { p.FileType = 3, p.JPEG_ColorSpace = ioJPEG_RGB; }},
      {"JPEG Bitmap (JPG) YCbCrK", [](TIOParamsVals& p) { p.FileType = 3, p.JPEG_ColorSpace = ioJPEG_YCbCrK; }},
      {"PaintBrush (PCX) Uncompressed", [](TIOParamsVals& p) { p.FileType = 4, p.PCX_Compression = ioPCX_UNCOMPRESSED; }},
      {"PaintBrush (PCX)", [](TIOParamsVals& p) { p.FileType = 4; }},
      {"Windows Bitmap (BMP) OS/2 v.2", [](TIOParamsVals& p) { p.FileType = 5, p.BMP_Version = ioBMP_BMOS2V2; }},
      {"Windows Cursor (CUR)", [](TIOParamsVals& p) { p.FileType = 7; }},
      {"Portable Network Graphics (PNG)", [](TIOParamsVals& p) { p.FileType = 8; }},
      {"Targa Bitmap (TGA) Compressed", [](TIOParamsVals& p) { p.FileType = 11; }},
      {"Targa Bitmap (TGA) Uncompressed", [](TIOParamsVals& p) { p.FileType = 11, p.TGA_Compressed = false; }},
      {"JPEG2000 (JP2) RGB", [](TIOParamsVals& p) { p.FileType = 13; }},
      {"JPEG2000 Code Stream (J2K) Gray level",
       [](TIOParamsVals& p) { p.FileType = 14, p.J2000_ColorSpace = ioJ2000_GRAYLEV; }},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one case's fields out of the next.
    TIOParamsVals p(nullptr);
    c.set(p);
    EXPECT_EQ(p.GetFileTypeStr(), c.expected);
  }
}

}  // namespace
