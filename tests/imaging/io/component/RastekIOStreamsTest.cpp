// Stream loads and saves with and without the 12-byte stream headers, TIFF offsets in
// streams, parameter reads, and pages added to TIFF files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/imaging/io/component/HostFormat.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::LoadStream;
using image_tools::ReadFile;
using image_tools::StreamBytes;
using image_tools::ToolDir;
using image_tools::WriteFile;

// Not zero, so that code counting from the stream's start instead of the image's own is 100 bytes
// off and fails a check.
constexpr std::int32_t kLead = 100;
const std::string kTrailer = "-- bytes after the image --";

// The colour tells column and row: pixel (6, 2) gets 180, 160 and 90, the last of them red, which
// the TIFF test checks. From column 9 on the first value would wrap (270 becomes 14).
void PaintThreeRows(TRKBitmap& raster, std::int32_t width = 7) {
  raster.Allocate(width, 3, rk24RGB);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 80), 90});
}

class Streams : public ::testing::Test {
 protected:
  Streams() {
    io.OnFinishWork = [this](TObject*) { ++finishes; };
    PaintThreeRows(*io.GetRKBitmap());
  }
  // The image saved as Type kLead bytes into a stream, followed by the trailer.
  void SaveAfterLead(TMemoryStream& s, std::int32_t type) {
    s.WriteBuffer(std::string(kLead, '\x05').data(), kLead);
    io.SaveToStream(s, type);
    ASSERT_FALSE(io.Aborting);
    imageEnd = s.Position();
    s.WriteBuffer(kTrailer.data(), static_cast<std::int32_t>(kTrailer.size()));
    s.SetPosition(kLead);
  }

  TRastekIO io{nullptr};
  TRastekIO reader{nullptr};
  int finishes = 0;
  std::int32_t imageEnd = 0;
};

TEST_F(Streams, HeadersAreWrittenRecognisedAndLeaveTheStreamAfterTheImage) {
  struct Case {
    std::int32_t type;
    const char* tag;
  };
  for (const Case& c : {Case{rkftTIFF, "TIFF"}, Case{rkftJPEG, "JFIF"}, Case{rkftPCX, "PCX2"}}) {
    SCOPED_TRACE(c.tag);
    io.StreamHeaders = reader.StreamHeaders = true;
    TMemoryStream s;
    SaveAfterLead(s, c.type);
    const std::string bytes = StreamBytes(s);
    EXPECT_EQ(bytes.substr(kLead, 4), c.tag);
    // The length, little-endian at byte 8 of the header, leaves out the header itself: with 500
    // bytes of image, imageEnd is 100 + 12 + 500 = 612 and the field holds 500.
    EXPECT_EQ(image_tools::LeDwordAt(bytes, kLead + 8), static_cast<std::uint32_t>(imageEnd - kLead - 12));
    // Detection has to leave the position at the header, because the load below starts from there.
    EXPECT_EQ(FindStreamFormat(s), c.type);
    reader.LoadFromStream(s);
    EXPECT_FALSE(reader.Aborting);
    EXPECT_EQ(reader.GetRKBitmap()->Width, 7);
    EXPECT_EQ(s.Position(), imageEnd);
  }
}

TEST_F(Streams, ATIFFInAStreamCountsItsOffsetsFromItsOwnStart) {
  for (bool headers : {false, true}) {
    SCOPED_TRACE(headers);
    io.StreamHeaders = reader.StreamHeaders = headers;
    TMemoryStream s;
    SaveAfterLead(s, rkftTIFF);
    EXPECT_EQ(reader.LoadFromStreamTIFF(s), 1);
    EXPECT_FALSE(reader.Aborting);
    EXPECT_EQ(reader.GetRKBitmap()->GetPixels_rk24RGB(6, 2).r, 90);
    // The bytes written are a TIFF file of their own.
    TMemoryStream alone;
    // Cut out of the stream, the image begins at byte 0. Offsets counted from the old stream's
    // start would now point 100 bytes too far, or 112 with a header.
    LoadStream(alone, StreamBytes(s).substr(kLead + (headers ? 12 : 0)));
    EXPECT_EQ(_EnumTIFFImStream(alone), 1);
  }
}

// A component that held an image is told that nothing was loaded in its place.
TEST_F(Streams, ATIFFWithoutAReadablePageFails) {
  TMemoryStream s;
  // A little-endian TIFF header that puts its first directory at 0x100 = 256, past the end of
  // these 8 bytes. The length is given because the literal holds zero bytes.
  LoadStream(s, std::string("II*\0\0\1\0\0", 8));
  EXPECT_EQ(io.LoadFromStreamTIFF(s), 0);
  EXPECT_TRUE(io.Aborting);
}

// A GIF with a header and no image, loaded by name as users do, fails; the component keeps
// the picture it held.
TEST_F(Streams, AGIFWithoutAFrameFails) {
  RKInstallGIFLZW();
  ToolDir dir;
  // A 16 x 16 screen with no colour table, followed at once by the ';' that ends a GIF: well
  // formed but for the missing frame.
  WriteFile(dir / "x.gif", std::string("GIF89a\x10\0\x10\0\0\0\0;", 14));
  io.LoadFromFile(dir / "x.gif");
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(io.GetRKBitmap()->Width, 7);
}

TEST_F(Streams, AJpegHeaderIsLookedForWhateverTheProperty) {
  io.StreamHeaders = true;
  TMemoryStream s;
  SaveAfterLead(s, rkftJPEG);
  reader.StreamHeaders = false;
  reader.LoadFromStreamJpeg(s);
  EXPECT_FALSE(reader.Aborting);
  EXPECT_EQ(s.Position(), imageEnd);
}

TEST_F(Streams, AMissingHeaderFailsAndLeavesTheImageAlone) {
  TMemoryStream s;
  SaveAfterLead(s, rkftPCX);
  reader.StreamHeaders = true;
  PaintThreeRows(*reader.GetRKBitmap(), 2);
  // The width alone would miss a raster cleared in place; this value shows that its contents were
  // kept too.
  reader.GetRKBitmap()->SetAlpha(0, 0, 7);
  EXPECT_EQ(reader.LoadFromStreamTIFF(s), 0);
  EXPECT_TRUE(reader.Aborting);
  s.SetPosition(kLead + 1);
  // Cleared by hand, so that the flag seen below comes from the PCX load and not from the TIFF one
  // before it.
  reader.Aborting = false;
  reader.LoadFromStreamPCX(s);
  EXPECT_TRUE(reader.Aborting);
  EXPECT_EQ(reader.GetRKBitmap()->Width, 2);
  EXPECT_EQ(reader.GetRKBitmap()->GetAlpha(0, 0), 7);
}

TEST_F(Streams, HeaderLengthsThatDoNotFitAreCutOrRefused) {
  io.StreamHeaders = reader.StreamHeaders = true;
  TMemoryStream s;
  SaveAfterLead(s, rkftPCX);
  std::string bytes = StreamBytes(s).substr(0, imageEnd);
  // Claims far more than the stream holds: the image is read and the position ends at the
  // stream's end.
  PutLeDword(reinterpret_cast<std::uint8_t*>(bytes.data()) + kLead + 8, 0x7FFFFFF0);
  // The image data starts at 112, and 112 + 0x7FFFFFF0 does not fit a signed 32-bit number, so
  // this length also catches an end position that overflows.
  LoadStream(s, bytes);
  s.SetPosition(kLead);
  reader.LoadFromStreamPCX(s);
  EXPECT_FALSE(reader.Aborting);
  EXPECT_EQ(s.Position(), s.Size());
  // A negative length is refused.
  PutLeDword(reinterpret_cast<std::uint8_t*>(bytes.data()) + kLead + 8, 0xFFFFFFF0);
  // As a signed 32-bit number 0xFFFFFFF0 is -16, which cannot be cut to the bytes there are, so
  // the load fails.
  LoadStream(s, bytes);
  s.SetPosition(kLead);
  reader.LoadFromStreamPCX(s);
  EXPECT_TRUE(reader.Aborting);
}

TEST_F(Streams, AnOlderPCXHeaderHandsTheReaderTheBytesToTheEnd) {
  // An 8-bit PCX, whose palette is the last 769 bytes of its data: a length counted from
  // the stream's start would put the palette past the end.
  TRastekIO grey(nullptr);
  PaintThreeRows(*grey.GetRKBitmap());
  // One 8-bit sample per pixel gives a PCX with a palette: a marker byte and 256 * 3 colour bytes
  // make up the last 769.
  grey.IOParams->BitsPerSample = 8;
  grey.IOParams->SamplesPerPixel = 1;
  TMemoryStream pcx;
  grey.SaveToStreamPCX(pcx);
  ASSERT_FALSE(grey.Aborting);
  // The same PCX read on its own gives the pixels to compare with, since saving with a palette may
  // change the painted colours.
  TRastekIO plain(nullptr);
  pcx.SetPosition(0);
  plain.LoadFromStreamPCX(pcx);

  TMemoryStream s;
  // This header is the 4-byte tag alone, with no length, so the data runs from byte 104 to the
  // stream's end. The whole stream size taken as the length would be 104 bytes too long.
  LoadStream(s, std::string(kLead, 'x') + std::string("PCX\0", 4) + StreamBytes(pcx));
  s.SetPosition(kLead);
  reader.StreamHeaders = true;
  reader.LoadFromStreamPCX(s);
  EXPECT_FALSE(reader.Aborting);
  EXPECT_EQ(reader.GetRKBitmap()->Width, 7);
  for (std::int32_t x = 0; x < 7; ++x)
    EXPECT_EQ(std::memcmp(reader.GetRKBitmap()->GetPPixels_rk24RGB(x, 1), plain.GetRKBitmap()->GetPPixels_rk24RGB(x, 1), 3), 0);
}

TEST_F(Streams, ParameterReadsLeaveTheImageAndNeverRaise) {
  ToolDir dir;
  io.SaveToFile(dir / "a.png");
  finishes = 0;
  PaintThreeRows(*reader.GetRKBitmap(), 2);
  reader.OnFinishWork = [this](TObject*) { ++finishes; };
  reader.ParamsFromFile(dir / "a.png");
  EXPECT_FALSE(reader.Aborting);
  EXPECT_EQ(reader.IOParams->FileType, rkftPNG);
  EXPECT_EQ(reader.IOParams->Width, 7);
  EXPECT_EQ(reader.IOParams->FileName, dir / "a.png");
  EXPECT_EQ(reader.GetRKBitmap()->Width, 2);
  EXPECT_EQ(finishes, 1);

  finishes = 0;
  // A file that is not there is reported as rkftNone, with the name still set and the finish-work
  // step still run.
  reader.ParamsFromFile(dir / "missing.png");
  EXPECT_EQ(reader.IOParams->FileType, rkftNone);
  EXPECT_EQ(reader.IOParams->FileName, dir / "missing.png");
  EXPECT_EQ(finishes, 1);

  // PNG bytes under a JPEG name: content that does not match the extension gives rkftNone, not the
  // type of the content.
  WriteFile(dir / "a.jpg", ReadFile(dir / "a.png"));
  reader.ParamsFromFile(dir / "a.jpg");
  EXPECT_EQ(reader.IOParams->FileType, rkftNone);

  TMemoryStream s;
  LoadStream(s, std::string(kLead, '\0'));
  s.SetPosition(kLead);
  io.SaveToStream(s, rkftTGA);
  s.SetPosition(kLead);
  reader.ParamsFromStream(s);
  EXPECT_EQ(reader.IOParams->FileType, rkftTGA);
  EXPECT_EQ(reader.IOParams->Height, 3);
  EXPECT_EQ(reader.IOParams->FileName, dir / "a.jpg") << "a stream has no name to give";
  reader.ParamsFromStreamFormat(s, rkftGIF);
  EXPECT_EQ(reader.IOParams->FileType, rkftNone);
  EXPECT_EQ(reader.GetRKBitmap()->Width, 2);
}

TEST_F(Streams, InsertingAPageWorksOnACopyOfTheImage) {
  ToolDir dir;
  io.SaveToFile(dir / "a.tif");
  TRastekIO grey(nullptr);
  grey.GetRKBitmap()->Allocate(4, 2, rk16g);
  grey.GetRKBitmap()->SetPixels_rk16g(1, 1, 0x1234);
  // The new page goes in at index 0, ahead of the 7-pixel-wide one, which is why page 0 read back
  // below is 4 wide.
  grey.IOParams->TIFF_ImageIndex = 0;
  EXPECT_EQ(grey.InsertToFileTIFF(dir / "a.tif"), 2);
  EXPECT_FALSE(grey.Aborting);
  // A conversion for the file made in place would lose the 16-bit format or the exact value
  // 0x1234.
  EXPECT_EQ(grey.GetRKBitmap()->PixelFormat, rk16g);
  EXPECT_EQ(grey.GetRKBitmap()->GetPixels_rk16g(1, 1), 0x1234);
  EXPECT_EQ(EnumTIFFIm(dir / "a.tif"), 2);
  reader.IOParams->TIFF_ImageIndex = 0;
  EXPECT_EQ(reader.LoadFromFileTIFF(dir / "a.tif"), 2);
  EXPECT_EQ(reader.GetRKBitmap()->Width, 4);

  // Unlike a parameter read, an insert into a missing file raises to the caller, and Aborting is
  // set as well.
  EXPECT_THROW(grey.InsertToFileTIFF(dir / "missing.tif"), EFOpenError);
  EXPECT_TRUE(grey.Aborting);
}

}  // namespace
