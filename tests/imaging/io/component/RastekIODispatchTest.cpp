// Loading and saving through the component by file name, type number and content: every
// built-in format round trip, the registry's host formats, and what fails (and how often
// the finish-work step fires when it does).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/LZWHooks.h"
#include "tests/imaging/io/component/HostFormat.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::ReadFile;
using image_tools::SamePixels;
using image_tools::ToolDir;
using image_tools::WriteFile;

// 6 x 4 pixels, each its own colour.
void Paint(TRKBitmap& raster) {
  // No channel wraps in its cast to a byte: blue ends at 5 * 40 = 200, green at 3 * 60 = 180, and
  // red runs from 200 down to 150. The 24 colours also fit a 256-entry palette, so a GIF can hold
  // them exactly.
  raster.Allocate(6, 4, rk24RGB);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 6; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                                          static_cast<std::uint8_t>(200 - x * 10)});
}

// Gives each test a component whose finish-work steps are counted in finishes, and a folder for
// its files. Components that a test creates itself are not counted unless it hooks them up, as
// GifNeedsTheHostsLZWCoder does.
class Dispatch : public HostFormatTest {
 protected:
  Dispatch() {
    // The LZW coders are process-wide pointers, and one test below clears them, so they are
    // installed anew for every test.
    RKInstallGIFLZW();
    RKUpdateGIFStatus();
    io.OnFinishWork = [this](TObject*) { ++finishes; };
  }
  std::string Path(const std::string& name) { return dir / name; }

  TRastekIO io{nullptr};
  int finishes = 0;
  ToolDir dir;
};

TEST_F(Dispatch, EveryBuiltInFormatRoundTripsByName) {
  struct Case {
    const char* name;
    std::int32_t type;
    bool lossless;
  };
  // The mixed-case extensions check that the lookup ignores case. The formats marked false are
  // checked for type, name and width, but not pixel by pixel.
  const Case cases[] = {{"a.tif", rkftTIFF, true}, {"a.G3F", rkftTIFF, true}, {"a.JPG", rkftJPEG, false},
                        {"a.jpe", rkftJPEG, false}, {"a.pcx", rkftPCX, true}, {"a.bmp", rkftBMP, true},
                        {"a.rle", rkftBMP, true},  {"a.png", rkftPNG, true},  {"a.tga", rkftTGA, true},
                        {"a.win", rkftTGA, true},  {"a.ppm", rkftPXM, true},  {"a.jp2", rkftJP2, false},
                        {"a.j2c", rkftJ2K, false}, {"a.ico", rkftICO, true},  {"a.GIF", rkftGIF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paint(*io.GetRKBitmap());
    // The icon's first entry gets the raster's own size and 24 bits, because a.ico is compared
    // pixel by pixel.
    io.IOParams->ICO_Sizes[0] = {6, 4};
    io.IOParams->ICO_BitCount[0] = 24;
    finishes = 0;
    io.SaveToFile(Path(c.name));
    EXPECT_FALSE(io.Aborting);
    EXPECT_EQ(FindFileFormat(Path(c.name), false), c.type);

    // A fresh component reads the file back, so the type, name and pixels checked below cannot be
    // left over from the save. It has no finish handler, so finishes still counts the save alone.
    TRastekIO reader(nullptr);
    reader.LoadFromFile(Path(c.name));
    EXPECT_FALSE(reader.Aborting);
    EXPECT_EQ(reader.IOParams->FileType, c.type);
    EXPECT_EQ(reader.IOParams->FileName, Path(c.name));
    EXPECT_EQ(reader.GetRKBitmap()->Width, 6);
    if (c.lossless) {
      EXPECT_TRUE(SamePixels(*reader.GetRKBitmap(), *io.GetRKBitmap()));
    }
    EXPECT_EQ(finishes, 1);
  }
}

TEST_F(Dispatch, StreamsAreLoadedAsTheirContentSaysFromTheirPosition) {
  for (std::int32_t type :
       std::initializer_list<std::int32_t>{rkftTIFF, rkftGIF, rkftPCX, rkftBMP, rkftPNG, rkftTGA, rkftPXM, rkftJ2K}) {
    SCOPED_TRACE(type);
    Paint(*io.GetRKBitmap());
    TMemoryStream s;
    // The image starts at offset 100, behind filler bytes. A loader that looked for the signature
    // at offset 0, or resolved the offsets inside a TIFF or BMP from there, would fail.
    s.WriteBuffer(std::string(100, '\x07').data(), 100);
    io.SaveToStream(s, type);
    ASSERT_FALSE(io.Aborting);
    s.SetPosition(100);
    TRastekIO reader(nullptr);
    reader.LoadFromStream(s);
    EXPECT_FALSE(reader.Aborting);
    EXPECT_EQ(reader.IOParams->FileType, type);
    // A stream has no name, so FileName must be empty after the load.
    EXPECT_EQ(reader.IOParams->FileName, "");
    EXPECT_TRUE(SamePixels(*reader.GetRKBitmap(), *io.GetRKBitmap()));
  }
}

// After a GIF load the component's background is the colour a viewer shows behind the
// image: the transparent one when the frame has it, else the screen's background.
TEST_F(Dispatch, AGifHandsOverItsBackground) {
  struct Case {
    const char* name;
    bool transparent;
    TColor expected;
  };
  // Paint's pixels (1, 2) and (3, 0) as colours (0xBBGGRR): blue x * 40, green y * 60,
  // red 200 - x * 10.
  const TColor atOneTwo = 0x2878BE;
  // Pixel (3, 0) has blue 120, green 0 and red 170, which gives 0x78, 0x00, 0xAA; pixel (1, 2) has
  // 40, 120 and 190, which gives 0x28, 0x78, 0xBE.
  const TColor atThreeZero = 0x7800AA;
  for (const Case& c : {Case{"screen background", false, atThreeZero}, Case{"transparent", true, atOneTwo}}) {
    SCOPED_TRACE(c.name);
    Paint(*io.GetRKBitmap());
    io.IOParams->GIF_Background = io.GetRKBitmap()->GetPixels(3, 0);
    io.IOParams->GIF_HasTransparentColor = c.transparent;
    io.IOParams->GIF_TransparentColor = io.GetRKBitmap()->GetPixels(1, 2);
    TMemoryStream s;
    io.SaveToStreamGif(s);
    ASSERT_FALSE(io.Aborting);
    s.SetPosition(0);
    TRastekIO reader(nullptr);
    // This colour is expected by neither case, so it cannot be mistaken for one the GIF handed
    // over.
    reader.Background = 0x123456;
    EXPECT_EQ(reader.LoadFromStreamGif(s), 1);
    EXPECT_EQ(reader.GetReBackground(), c.expected);
  }
}

TEST_F(Dispatch, HostFormatsGoThroughTheRegistry) {
  WriteFile(Path("h.HST"), HostFile(3, 2, rk24RGB, 9));
  io.LoadFromFile(Path("h.HST"));
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.IOParams->FileType, kHostFileType);
  EXPECT_EQ(io.IOParams->FileName, Path("h.HST"));
  EXPECT_EQ(io.GetRKBitmap()->Width, 3);

  io.LoadFromFileFormat(Path("h.HST"), kHostFileType);
  EXPECT_FALSE(io.Aborting);
  TMemoryStream s;
  PutBytes(s, HostFile(4, 1, rk24RGB, 1));
  io.LoadFromStreamFormat(s, kHostFileType);
  EXPECT_EQ(io.GetRKBitmap()->Width, 4);
  EXPECT_EQ(io.IOParams->FileType, kHostFileType);

  io.SaveToFile(Path("out.hst"));
  EXPECT_FALSE(io.Aborting);
  // The raster being saved is the 4 x 1 one from the last stream load, hence the bytes 4 and 1
  // after the H.
  EXPECT_EQ(ReadFile(Path("out.hst")).substr(0, 3), std::string("H\x04\x01", 3));
  EXPECT_EQ(io.IOParams->FileName, Path("out.hst"));
  TMemoryStream out;
  io.SaveToStream(out, kHostFileType);
  EXPECT_EQ(out.Size(), 8);
  // Three loads and two saves, with one finish each.
  EXPECT_EQ(finishes, 5);
}

TEST_F(Dispatch, NamesThatReachNoFormatFail) {
  // Both files hold a good host picture, so the loads below fail because of the names and not the
  // content.
  WriteFile(Path("noextension"), HostFile(3, 2, rk24RGB, 9));
  WriteFile(Path("a.xyz"), HostFile(3, 2, rk24RGB, 9));
  const std::string names[] = {"", Path("noextension"), Path("a.xyz"), "HTTP://example.org/a.png",
                               "http://example.org/a.png"};
  for (const std::string& name : names) {
    finishes = 0;
    // Cleared before each load, so a true value afterwards comes from this load and not from the
    // one before.
    io.Aborting = false;
    io.LoadFromFile(name);
    EXPECT_TRUE(io.Aborting) << name;
    EXPECT_EQ(finishes, 1) << name;
  }
  // A save with no name does nothing at all; one with no writer fails without finishing.
  finishes = 0;
  io.Aborting = false;
  io.SaveToFile("");
  EXPECT_FALSE(io.Aborting);
  io.SaveToFile(Path("b.xyz"));
  EXPECT_TRUE(io.Aborting);
  // Covers both saves above, since the counter is not reset between them.
  EXPECT_EQ(finishes, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("b.xyz")));
}

// The registry's built-in records only describe their formats; reaching one of them, or a
// format the library does not read or write yet, is a failure, not an empty success.
TEST_F(Dispatch, PlaceholderAndMissingFormatsFailAndCreateNoFiles) {
  Paint(*io.GetRKBitmap());
  for (const char* name : {"a.pix", "a.cur"}) {
    io.Aborting = false;
    io.SaveToFile(Path(name));
    EXPECT_TRUE(io.Aborting) << name;
    EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
  }
  TRastekIO tga(nullptr);
  Paint(*tga.GetRKBitmap());
  tga.SaveToFile(Path("real.tga"));
  // The copies are sound TGA pictures under other names, so what fails is the format that the name
  // leads to, not damaged data. The a.pix copy also serves as the reference for real.tga at the
  // end of the test.
  std::filesystem::copy_file(Path("real.tga"), Path("a.pix"));
  std::filesystem::copy_file(Path("real.tga"), Path("a.gif"));
  std::filesystem::copy_file(Path("real.tga"), Path("a.wmf"));
  for (const char* name : {"a.pix", "a.gif", "a.wmf"}) {
    finishes = 0;
    io.LoadFromFile(Path(name));
    EXPECT_TRUE(io.Aborting) << name;
    EXPECT_EQ(finishes, 1) << name;
  }
  TMemoryStream s;
  PutBytes(s, ReadFile(Path("real.tga")));
  for (std::int32_t type : {9, 10, 2, 0, 99}) {
    finishes = 0;
    io.Aborting = false;
    io.LoadFromStreamFormat(s, type);
    EXPECT_TRUE(io.Aborting) << type;
    EXPECT_EQ(finishes, 1) << type;
  }
  // Unlike the refused loads above, which each finish once, a save with a type that has no writer
  // ends without the finish-work step.
  for (std::int32_t type : {7, 9, 99}) {
    finishes = 0;
    io.Aborting = false;
    io.SaveToStream(s, type);
    EXPECT_TRUE(io.Aborting) << type;
    EXPECT_EQ(finishes, 0) << type;
  }
  // A frame cannot go into a file that is no GIF, and the file stays as it was.
  io.Aborting = false;
  EXPECT_EQ(io.InsertToFileGif(Path("real.tga")), 0);
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(ReadFile(Path("real.tga")), ReadFile(Path("a.pix")));
}

TEST_F(Dispatch, GifNeedsTheHostsLZWCoder) {
  Paint(*io.GetRKBitmap());
  // Written while the coders are still installed, so the later load and insert have a valid GIF
  // and fail only for want of a coder.
  io.SaveToFile(Path("coded.gif"));
  ASSERT_FALSE(io.Aborting);
  DefGIF_LZWDECOMPFUNC = nullptr;
  DefGIF_LZWCOMPFUNC = nullptr;
  TRastekIO bare(nullptr);
  Paint(*bare.GetRKBitmap());
  bare.OnFinishWork = [this](TObject*) { ++finishes; };
  finishes = 0;
  bare.SaveToFile(Path("a.gif"));
  EXPECT_TRUE(bare.Aborting);
  TMemoryStream s;
  bare.Aborting = false;
  bare.SaveToStream(s, rkftGIF);
  EXPECT_TRUE(bare.Aborting);
  bare.LoadFromFile(Path("coded.gif"));
  EXPECT_TRUE(bare.Aborting);
  EXPECT_EQ(bare.InsertToFileGif(Path("coded.gif")), 0);
  EXPECT_TRUE(bare.Aborting);
  // Two saves, one load and one insert, each finishing once. GIF does have a writer, so these
  // failed saves finish, unlike those of a type without one.
  EXPECT_EQ(finishes, 4);
  // Puts the process-wide coders back for whatever runs next. The ASSERT above can leave the test
  // early, but only before they are cleared.
  RKInstallGIFLZW();
}

// The load returns before opening anything: this test never writes a.png, yet no open error is
// raised. There is no finish either, whereas LoadFromStreamType without a raster still reports
// one.
TEST_F(Dispatch, AComponentWithoutARasterLoadsNothing) {
  io.SetRKBitmap(nullptr);
  io.Aborting = false;
  io.LoadFromFile(Path("a.png"));
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(finishes, 0);
}

}  // namespace
