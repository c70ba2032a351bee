// EXIF blocks of JPEG files that PIL and exiftool wrote, read to what exiftool reads from
// them, with the thumbnail decoded to what djpeg gives.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/io/formats/tiff/TIFFExif.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// The data of the first APP1 segment that holds EXIF; empty when there is none.
std::string ExifSegment(const std::string& jpeg) {
  // Starts after the two-byte start marker and needs four bytes for a segment's marker and length.
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    // A segment must begin with 0xFF; anything else ends the search with an empty result.
    if (static_cast<std::uint8_t>(jpeg[at]) != 0xFF) return {};
    const auto marker = static_cast<std::uint8_t>(jpeg[at + 1]);
    const std::size_t length = static_cast<std::uint8_t>(jpeg[at + 2]) << 8 | static_cast<std::uint8_t>(jpeg[at + 3]);
    // APP1 may also carry other data such as XMP, so the mark decides. The explicit length 6 keeps
    // both zeros in the comparison. The length field counts its own two bytes, hence length - 2,
    // and the mark stays in the result because the loader checks for it.
    if (marker == 0xE1 && jpeg.compare(at + 4, 6, std::string("Exif\0\0", 6)) == 0) return jpeg.substr(at + 4, length - 2);
    at += 2 + length;
  }
  return {};
}

// Text fields end at their zero byte.
std::string Text(const AnsiString& s) { return s.c_str(); }

// Compares one text block with exiftool's own printout, field by field in the order asked for, so
// the order of the names in the command and in the string built below must agree.
TEST(LoadEXIFFromStandardBufferOutsideTruth, FieldsAndThumbnailOfToolWrittenBlocks) {
  ToolDir dir;
  // The thumbnail is embedded from thumb.jpg, and djpeg decodes that same file, so both sides
  // start from the same JPEG data. The # after FocalLength makes exiftool print the bare number
  // without its unit.
  ASSERT_TRUE(dir.Run(
      "/usr/bin/python3 -c \"from PIL import Image; "
      "Image.linear_gradient('L').resize((96, 64)).convert('RGB').save('photo.jpg', quality=90); "
      "Image.radial_gradient('L').resize((32, 24)).convert('RGB').save('thumb.jpg', quality=95); "
      "e = Image.Exif(); e[0x010F] = 'PILCam'; e[0x0110] = 'P1'; e[0x0131] = 'pil'; "
      "Image.new('RGB', (8, 8), (200, 10, 10)).save('pil.jpg', exif=e)\" && "
      "exiftool -q -overwrite_original -Make=Tolvane -Model=T1 -ImageDescription=harbour -ExposureTime=1/50 "
      "-FNumber=2.8 -ISO=200 -DateTimeOriginal='2024:05:06 07:08:09' -FocalLength=35 "
      "'-ThumbnailImage<=thumb.jpg' photo.jpg && djpeg -pnm thumb.jpg > thumb.ppm && "
      "exiftool -s3 -Make -Model -ImageDescription -ExposureTime -FNumber -ISO -DateTimeOriginal -FocalLength# "
      "photo.jpg > photo.txt && exiftool -s3 -Make -Model -Software pil.jpg > pil.txt"))
      << dir.Log();

  TIOParamsVals params(nullptr);
  std::string block = ExifSegment(ReadFile(dir / "photo.jpg"));
  ASSERT_TRUE(LoadEXIFFromStandardBuffer(block.data(), static_cast<std::int32_t>(block.size()), params));
  EXPECT_TRUE(params.EXIF_Present);
  char exposure[32];
  // Exiftool prints short exposures as fractions. The loader gives a floating-point number, so
  // 0.02 is turned back into 1/50, with %g hiding the rounding error.
  std::snprintf(exposure, sizeof exposure, "1/%g", 1 / params.EXIF_ExposureTime);
  char focal[32];
  std::snprintf(focal, sizeof focal, "%g", params.EXIF_FocalLength);
  const std::string ours = Text(params.EXIF_Make) + "\n" + Text(params.EXIF_Model) + "\n" +
                           Text(params.EXIF_ImageDescription) + "\n" + exposure + "\n" +
                           std::to_string(params.EXIF_FNumber).substr(0, 3) + "\n" +
                           std::to_string(params.EXIF_ISOSpeedRatings[0]) + "\n" + Text(params.EXIF_DateTimeOriginal) +
                           "\n" + focal + "\n";
  EXPECT_EQ(ours, ReadFile(dir / "photo.txt"));
  // Stops the test here if there is no thumbnail, since the lines below dereference it.
  ASSERT_NE(params.EXIF_Thumbnail, nullptr);
  const RgbaImage thumb = ReadNetpbm(dir / "thumb.ppm");
  ASSERT_EQ(params.EXIF_Thumbnail->Width, thumb.width);
  ASSERT_EQ(params.EXIF_Thumbnail->Height, thumb.height);
  for (std::int32_t y = 0; y < thumb.height; ++y)
    for (std::int32_t x = 0; x < thumb.width; ++x) {
      std::uint8_t c[3];
      RasterRgb(*params.EXIF_Thumbnail, x, y, c);
      // Two JPEG decoders may round differently, so a difference of up to 2 in a channel is
      // accepted.
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(c[k], thumb.At(x, y)[k], 2) << x << "," << y;
    }

  // A fresh record keeps the first photo's fields from standing in for ones that fail to load from
  // the file PIL wrote.
  TIOParamsVals pil(nullptr);
  block = ExifSegment(ReadFile(dir / "pil.jpg"));
  ASSERT_TRUE(LoadEXIFFromStandardBuffer(block.data(), static_cast<std::int32_t>(block.size()), pil));
  EXPECT_EQ(Text(pil.EXIF_Make) + "\n" + Text(pil.EXIF_Model) + "\n" + Text(pil.EXIF_Software) + "\n",
            ReadFile(dir / "pil.txt"));
}

}  // namespace
