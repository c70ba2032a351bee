// Saves over a good file that fail: every writer of the library, run on a disk that fills
// (a child process under a file size limit), tells the failure with the file's name and the
// reason and leaves the old file byte for byte, with no temporary file beside it. Also a
// save refused before writing, and saves through a symbolic link.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/multipage/MultiPageFiles.h"
#include "imaging/processing/filters/FilterFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::ReadFile;
using image_tools::SamePixels;
using image_tools::ToolDir;

// Smaller than any file the writers make, so that every one of them fails.
constexpr rlim_t kFileSizeLimit = 16;

// 24 x 16 pixels; each Shade gives other pixels.
void Paint(TRKBitmap& raster, int Shade) {
  raster.Allocate(24, 16, rk24RGB);
  for (std::int32_t y = 0; y < 16; ++y)
    for (std::int32_t x = 0; x < 24; ++x)
      raster.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(x * 10 + Shade), static_cast<std::uint8_t>(y * 15),
                                          static_cast<std::uint8_t>(200 - Shade)});
}

// What a save told: empty when it says it saved.
using TSave = std::function<std::string(const std::string& Path)>;

class SafeSave : public ::testing::Test {
 protected:
  SafeSave() {
    RKInstallGIFLZW();
    RKInstallTIFFLZW();
    RKUpdateGIFStatus();
  }
  // A save through a component holding a new picture, told by Aborting and what it raised.
  TSave Component(std::function<void(TRastekIO&, const std::string&)> Call) {
    return [this, Call](const std::string& Path) {
      TRastekIO io(nullptr);
      Paint(*io.GetRKBitmap(), shade += 7);
      io.IOParams->ICO_Sizes[0] = {24, 16};
      io.IOParams->ICO_BitCount[0] = 24;
      const std::string raised = Raised([&] { Call(io, Path); });
      if (!io.Aborting) return raised.empty() ? raised : "raised without Aborting: " + raised;
      return raised.empty() ? std::string("Aborting without a reason") : raised;
    };
  }
  TSave SaveToFile() {
    return Component([](TRastekIO& io, const std::string& Path) { io.SaveToFile(Path); });
  }
  // A file another save made, as the source of the page and transform calls.
  std::string Made(const std::string& Name) {
    const std::string path = dir / Name;
    EXPECT_EQ(SaveToFile()(path), "");
    return path;
  }

  ToolDir dir;
  int shade = 0;
};

TEST_F(SafeSave, AFailedSaveOfEveryWriterTellsItAndKeepsTheOldFile) {
  const std::string tiff = Made("source.tif"), jpeg = Made("source.jpg");
  struct Case {
    const char* file;
    TSave save;
    // The lossless transform answers only true or false.
    bool tellsTheReason = true;
  };
  const Case cases[] = {
      {"a.tif", SaveToFile()},
      {"a.gif", SaveToFile()},
      {"a.jpg", SaveToFile()},
      {"a.pcx", SaveToFile()},
      {"a.bmp", SaveToFile()},
      {"a.png", SaveToFile()},
      {"a.tga", SaveToFile()},
      {"a.ppm", SaveToFile()},
      {"a.jp2", SaveToFile()},
      {"a.ico", SaveToFile()},
      {"lzw.tif", Component([](TRastekIO& io, const std::string& Path) {
         io.IOParams->TIFF_Compression = ioTIFF_LZW;
         io.SaveToFile(Path);
       })},
      {"frames.gif", Component([](TRastekIO& io, const std::string& Path) {
         // The first save makes the file, later ones add a frame.
         if (std::filesystem::exists(Path))
           io.InsertToFileGif(Path);
         else
           io.SaveToFile(Path);
       })},
      {"pages.tif", Component([](TRastekIO& io, const std::string& Path) {
         if (std::filesystem::exists(Path))
           io.InsertToFileTIFF(Path);
         else
           io.SaveToFile(Path);
       })},
      {"iptc.jpg", Component([](TRastekIO& io, const std::string& Path) {
         if (!std::filesystem::exists(Path)) return io.SaveToFile(Path);
         // This call answers false or raises; Aborting is not its way.
         io.IOParams->IPTC_Info.AddStringItem(2, 25, "harbour");
         io.Aborting = true;
         if (io.InjectJpegIPTC(Path)) io.Aborting = false;
       })},
      {"params.rec", [](const std::string& Path) {
         TIOParamsVals params(nullptr);
         return Raised([&] { params.SaveToFile(Path); });
       }},
      {"filter.flt", [](const std::string& Path) {
         const TGraphFilter filter{{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, 16};
         return Raised([&] { SaveFilterToFile(Path, filter); });
       }},
      {"extracted.tif", [tiff](const std::string& Path) { return Raised([&] { ExtractTIFFImageFile(tiff, Path, 0); }); }},
      {"inserted.tif",
       [tiff](const std::string& Path) { return Raised([&] { InsertTIFFImageFile(tiff, tiff, Path, 1); }); }},
      {"turned.jpg",
       [jpeg](const std::string& Path) {
         return JpegLosslessTransform(jpeg, Path, jtRotate90, false, 0, TRect{}) ? "" : "refused";
       },
       false},
      {"two.ico", [this](const std::string& Path) {
         TRKBitmap a, b;
         Paint(a, shade += 7);
         Paint(b, shade += 7);
         TIOParamsVals pa(nullptr), pb(nullptr);
         const TIcoImage images[] = {{&a, &pa}, {&b, &pb}};
         return Raised([&] { RKWriteICOImages(Path, images); });
       }},
      {"writer.gif", [this](const std::string& Path) {
         TRKBitmap bitmap;
         Paint(bitmap, shade += 7);
         TIOParamsVals params(nullptr);
         bool aborting = false;
         TProgressRec progress;
         progress.Aborting = &aborting;
         const std::string raised = Raised([&] { WriteGif(Path, bitmap, params, progress); });
         return aborting && raised.empty() ? std::string("Aborting without a reason") : raised;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    ASSERT_EQ(c.save(path), "") << "the good file";
    const std::string before = ReadFile(path);
    const std::vector<std::string> names = FolderNames(dir / "");

    const std::string told = InChildWithFileSizeLimit(kFileSizeLimit, [&] { return c.save(path); });
    if (c.tellsTheReason) {
      EXPECT_NE(told.find(path), std::string::npos) << told;
      EXPECT_NE(told.find(FileTooLarge()), std::string::npos) << told;
      EXPECT_EQ(told.find("without Aborting"), std::string::npos) << told;
    } else {
      EXPECT_NE(told, "");
    }
    EXPECT_TRUE(ReadFile(path) == before) << "the old file as it was";
    EXPECT_EQ(FolderNames(dir / ""), names) << "no temporary file left";
    EXPECT_EQ(c.save(path), "") << "a save with room replaces it";
  }
}

// A stream with room for Room bytes, refusing every write past them.
class TStreamWithRoom : public TMemoryStream {
 public:
  explicit TStreamWithRoom(std::int32_t Room) : room_(Room) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    return Position() + Count > room_ ? 0 : TMemoryStream::Write(Buffer, Count);
  }

 private:
  std::int32_t room_;
};

TEST_F(SafeSave, ATiffLzwSaveThatFailsMidWriteSetsAborting) {
  TRastekIO io(nullptr);
  Paint(*io.GetRKBitmap(), 1);
  io.IOParams->TIFF_Compression = ioTIFF_LZW;
  TStreamWithRoom stream(64);
  Raised([&] { io.SaveToStream(stream, rkftTIFF); });
  EXPECT_TRUE(io.Aborting);
}

TEST_F(SafeSave, ASaveRefusedBeforeWritingTouchesNothing) {
  const std::string path = dir / "a.gif";
  ASSERT_EQ(SaveToFile()(path), "");
  const std::string before = ReadFile(path);
  const TGIFLZWCompFunc coder = DefGIF_LZWCOMPFUNC;
  DefGIF_LZWCOMPFUNC = nullptr;
  const auto withoutCoder = Component([](TRastekIO& io, const std::string& Path) {
    io.IOParams->GIF_LZWCompress = nullptr;
    io.SaveToFile(Path);
  });
  EXPECT_EQ(withoutCoder(path), "Aborting without a reason");
  EXPECT_TRUE(ReadFile(path) == before);
  EXPECT_EQ(withoutCoder(dir / "new.gif"), "Aborting without a reason");
  EXPECT_FALSE(std::filesystem::exists(dir / "new.gif")) << "no file made";
  DefGIF_LZWCOMPFUNC = coder;
}

TEST_F(SafeSave, ASaveThroughALinkReplacesItsTargetAndKeepsTheLink) {
  const std::string target = dir / "target.png", link = dir / "link.png";
  ASSERT_EQ(SaveToFile()(target), "");
  std::filesystem::create_symlink("target.png", link);
  const std::string before = ReadFile(target);

  const std::string told = InChildWithFileSizeLimit(kFileSizeLimit, [&] { return SaveToFile()(link); });
  EXPECT_NE(told.find(FileTooLarge()), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(ReadFile(target) == before);

  TRastekIO io(nullptr);
  Paint(*io.GetRKBitmap(), 99);
  io.SaveToFile(link);
  EXPECT_FALSE(io.Aborting);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), "target.png");
  TRastekIO reader(nullptr);
  reader.LoadFromFile(target);
  EXPECT_TRUE(SamePixels(*reader.GetRKBitmap(), *io.GetRKBitmap()));
}

}  // namespace
