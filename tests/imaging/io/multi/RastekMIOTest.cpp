// The multi-image I/O component: its records following the view, every frame and page of
// GIF and TIFF files that ImageMagick wrote, saves that ImageMagick reads back, square
// resolution, the parameters preview and scanned pages.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/views/single/RastekView.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ImageTools.h"
#include "tests/support/SmallDisk.h"

namespace {

using namespace image_tools;

// Shared ground for the tests: the multi-image view and its form come from MViewFixture, and mio
// works on that view once a test calls SetAttachedMView. Most tests fill the view first, so
// attaching also has to make records for images already there.
class MultiIO : public MViewFixture {
 protected:
  // The LZW coders are installed before any GIF or TIFF is read or written. The counter shows how
  // often a run reported its end, which tells a run that loaded nothing from a call that never
  // started one.
  void SetUp() override {
    RKInstallGIFLZW();
    RKInstallTIFFLZW();
    mio->OnFinishWork = [this](TObject*) { ++finished; };
  }
  void AddImages(std::int32_t Count, std::int32_t Width = 8, std::int32_t Height = 6) {
    for (std::int32_t i = 0; i < Count; ++i) {
      const std::int32_t at = view->AppendImage();
      TRKBitmap picture;
      // The grey names the image's index at the time it was added: index 1 gives 0x202020, index
      // 14 gives 0xF0F0F0. Index 15 would pass 24 bits, so the scheme holds for at most 15 images.
      // With three equal bytes, the byte order of TColor plays no part.
      SolidRaster(picture, Width, Height, static_cast<TColor>(0x101010 * (at + 1)));
      view->SetRKBitmap(at, &picture);
    }
  }
  // The colour of the stored picture's top-left pixel, 0xRRGGBB.
  std::uint32_t PixelOf(std::int32_t Index) {
    TRKBitmap picture;
    view->CopyToRKBitmap(Index, &picture);
    std::uint8_t rgb[3];
    RasterRgb(picture, 0, 0, rgb);
    // Red ends up in the high byte, the reverse of TColor: an image filled with TColor 0x0000FF
    // answers 0xFF0000 here.
    return static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
  }
  // The command runs inside the test's folder, so File and out.txt are names relative to it.
  // Format stands between single quotes for the shell and must not hold one itself.
  std::string Identify(const std::string& File, const std::string& Format) {
    EXPECT_TRUE(dir.Run("identify -format '" + Format + "' " + File + " >out.txt")) << dir.Log();
    return ReadFile(dir / "out.txt");
  }

  ToolDir dir;
  // Built with the fixture object, before SetUp runs, so form has to exist by then. No test
  // deletes it.
  TRastekMIO* mio = new TRastekMIO(form);
  int finished = 0;
};

TEST_F(MultiIO, RecordsFollowTheViewsInsertsDeletesAndMoves) {
  AddImages(3);
  mio->SetAttachedMView(view);
  ASSERT_EQ(mio->GetParamsCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) mio->GetParams(i)->FileName = "image " + std::to_string(i);
  // The new entry at 1 pushes the old images 1 and 2 up, so the records now read 0, 1, 1, 2. The
  // two equal ones must be separate objects, or editing one would change the other.
  view->InsertImageEx(1);
  ASSERT_EQ(mio->GetParamsCount(), 4);
  EXPECT_EQ(mio->GetParams(1)->FileName, "image 1") << "a copy of the record at its place";
  EXPECT_NE(mio->GetParams(1), mio->GetParams(2));
  view->DeleteImage(0);
  // Deleting the first leaves records 1, 1, 2; moving the first of these to place 2 gives 1, 2, 1.
  // The names travel with the records, while the two image indexes are renumbered to the place
  // each record now has.
  view->MoveImage(0, 2);
  const char* expected[] = {"image 1", "image 2", "image 1"};
  ASSERT_EQ(mio->GetParamsCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mio->GetParams(i)->FileName, expected[i]) << i;
    EXPECT_EQ(mio->GetParams(i)->TIFF_ImageIndex, i);
    EXPECT_EQ(mio->GetParams(i)->GIF_ImageIndex, i);
  }
  // A move towards the front renumbers from where the record lands.
  view->MoveImage(2, 0);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mio->GetParams(i)->TIFF_ImageIndex, i) << "after the move back";
    EXPECT_EQ(mio->GetParams(i)->GIF_ImageIndex, i) << "after the move back";
  }
  EXPECT_EQ(mio->GetParams(3), nullptr);
  EXPECT_EQ(mio->GetParams(-1), nullptr);
  // The view's own component follows the same way.
  EXPECT_EQ(view->GetRastekMIO()->GetParamsCount(), 3);

  TRastekView single(form);
  EXPECT_THROW(mio->SetAttachedMView(&single), EInvalidCast);
  // The view goes while it is still attached, so mio has to drop its pointer by itself. The
  // fixture's own pointer is cleared too, so that nothing later uses the deleted view.
  delete view;
  view = nullptr;
  EXPECT_EQ(mio->AttachedMView(), nullptr);
  EXPECT_EQ(mio->GetParamsCount(), 3) << "the records stay until the component goes";
}

TEST_F(MultiIO, GifFramesLoadWithTheirDelaysBeforeTheSelectedImage) {
  ASSERT_TRUE(dir.Run("convert -size 8x6 -delay 0 xc:red -delay 20 xc:lime -delay 0 xc:blue -delay 5 xc:yellow "
                      "-delay 0 xc:white anim.gif"))
      << dir.Log();
  AddImages(2);
  // Frames go in at the selected index, so five frames take places 1 to 5, image 0 stays, and the
  // selected image ends at 1 + 5 = 6.
  view->SetSelectedItem(1);
  mio->SetAttachedMView(view);
  mio->LoadFromFile(dir / "anim.gif");
  EXPECT_FALSE(mio->Aborting);
  EXPECT_EQ(finished, 1);
  ASSERT_EQ(view->GetImageCount(), 7);
  // GIF delays count hundredths of a second, the view's milliseconds: 20 becomes 200 and 5 becomes
  // 50. A delay of 0 takes over the one of the frame before, so the third frame gets 200 and the
  // fifth 50; the first frame has none before it and gets 10.
  const std::int32_t delays[] = {10, 200, 200, 50, 50};
  const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF};
  for (std::int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(view->GetImageDelayTime(1 + i), delays[i]);
    EXPECT_EQ(PixelOf(1 + i), colours[i]);
    EXPECT_EQ(mio->GetParams(1 + i)->FileType, 2);
    EXPECT_EQ(mio->GetParams(1 + i)->GIF_ImageIndex, 1 + i);
  }
  EXPECT_EQ(PixelOf(6), 0x202020u) << "the selected image moved behind the frames";
}

TEST_F(MultiIO, TiffPagesLoadAtTheSelectedImage) {
  // The upper-case, four-letter extension has to be recognised as TIFF. If it were not, the load
  // would do nothing and the view would keep its four images.
  ASSERT_TRUE(dir.Run("convert -size 5x4 xc:red xc:lime xc:blue pages.TIFF")) << dir.Log();
  AddImages(4);
  view->SetSelectedItem(2);
  mio->SetAttachedMView(view);
  mio->LoadFromFile(dir / "pages.TIFF");
  EXPECT_FALSE(mio->Aborting);
  ASSERT_EQ(view->GetImageCount(), 7);
  // The three pages sit from index 2 on, in file order, and the greys that were at 2 and 3 now
  // follow at 5 and 6.
  const std::uint32_t colours[] = {0x101010, 0x202020, 0xFF0000, 0x00FF00, 0x0000FF, 0x303030, 0x404040};
  for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(PixelOf(i), colours[i]) << i;
  for (std::int32_t i = 2; i < 5; ++i) {
    EXPECT_EQ(view->GetImageDelayTime(i), 100);
    EXPECT_EQ(mio->GetParams(i)->FileType, 1);
  }
}

TEST_F(MultiIO, WhatIsNoGifOrTiffLeavesTheView) {
  ASSERT_TRUE(dir.Run("convert -size 5x4 xc:red a.png && head -c 600 /dev/urandom >noise.gif")) << dir.Log();
  AddImages(2);
  mio->SetAttachedMView(view);
  TFileStream png(dir / "a.png", fmOpenRead);
  // Called on the stream directly, this skips the choice by extension, so the GIF reader itself
  // has to turn the PNG down. The run still reports its end, though no image came in.
  mio->LoadFromStreamGif(png);
  EXPECT_EQ(view->GetImageCount(), 2);
  EXPECT_EQ(finished, 1);
  mio->LoadFromFile(dir / "noise.gif");
  EXPECT_EQ(view->GetImageCount(), 2);
  mio->LoadFromFile(dir / "a.png");
  // The two reports are the PNG stream and the noise file. Loading a.png by name adds none, as its
  // extension picks no reader.
  EXPECT_EQ(finished, 2) << "an unknown extension does nothing at all";
  EXPECT_THROW(mio->LoadFromFile(dir / "missing.tif"), EFOpenError);
  EXPECT_TRUE(mio->Aborting);
}

TEST_F(MultiIO, SavesWriteEveryImageAsItsFrameOrPage) {
  AddImages(4);
  mio->SetAttachedMView(view);
  for (const char* name : {"all.gif", "all.tif"}) {
    SCOPED_TRACE(name);
    // Reset for each format, so that the check below sees exactly one report per save.
    finished = 0;
    mio->SaveToFile(dir / name);
    EXPECT_FALSE(mio->Aborting);
    EXPECT_EQ(finished, 1);
    // The format prints one line per frame or page, so four equal lines prove both the count and
    // the size of each. The doubled backslash leaves the \n for identify to expand.
    EXPECT_EQ(Identify(name, "%w %h\\n"), "8 6\n8 6\n8 6\n8 6\n");
    for (std::int32_t i = 0; i < 4; ++i) {
      // The bracketed index makes convert take out a single frame or page. f.ppm is overwritten on
      // each round and compared pixel by pixel with the view's image; solid greys and LZW lose
      // nothing on the way.
      ASSERT_TRUE(dir.Run("convert '" + std::string(name) + "[" + std::to_string(i) + "]' -depth 8 f.ppm")) << dir.Log();
      TRKBitmap expected;
      view->CopyToRKBitmap(i, &expected);
      EXPECT_TRUE(SamePixels(expected, ReadNetpbm(dir / "f.ppm"))) << i;
    }
  }
  const std::string gif = ReadFile(dir / "all.gif");
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  const auto loop = gif.find("NETSCAPE2.0");
  ASSERT_NE(loop, std::string::npos);
  // The looping block belongs to the whole file, so it may occur once only and not once per frame.
  EXPECT_EQ(gif.find("NETSCAPE2.0", loop + 1), std::string::npos);
  EXPECT_EQ(LeWordAt(gif, loop + 14), 0u) << "loops for ever";
}

TEST_F(MultiIO, AnImageWithoutAPictureFailsTheSaveAndLeavesNoFile) {
  AddImages(2);
  // The inserted entry has a record but no picture, and it lies between two good images, so the
  // save meets it after it has already handled one.
  view->InsertImageEx(1);
  mio->SetAttachedMView(view);
  for (const char* name : {"gap.gif", "gap.tif"}) {
    SCOPED_TRACE(name);
    // This failure is told through Aborting alone: an exception leaving SaveToFile would fail the
    // test here, unlike the disk errors, which do raise.
    mio->SaveToFile(dir / name);
    EXPECT_TRUE(mio->Aborting);
    EXPECT_FALSE(std::filesystem::exists(dir / name));
  }
  TMemoryStream stream;
  mio->SaveToStreamTIFF(stream);
  EXPECT_TRUE(mio->Aborting);
}

// On a disk that fills (a child process under a file size limit) and on a device that fails
// every write, a save tells the failure with the file and the reason, and what the name
// stood for stays: the old file byte for byte, the device node.
TEST_F(MultiIO, AFailedSaveKeepsTheOldFileOrTheDeviceItNames) {
  AddImages(3, 40, 30);
  mio->SetAttachedMView(view);
  // The flag is folded into the text because a save run in a child process sets Aborting in the
  // child's memory, where the parent cannot see it. A good save therefore answers exactly "no
  // Aborting: ", with nothing after it.
  const auto save = [this](const std::string& Path) {
    const std::string raised = Raised([&] { mio->SaveToFile(Path); });
    return mio->Aborting ? raised : "no Aborting: " + raised;
  };
  for (const char* name : {"a.gif", "a.tif", "a.avi"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    ASSERT_EQ(save(path), "no Aborting: ");
    const std::string before = ReadFile(path);
    // The folder is listed before the failing save, so that a temporary file left behind shows up
    // as an extra name.
    const std::vector<std::string> names = FolderNames(dir / "");
    // Sixteen bytes are too few for any of the three formats, so the write is certain to fail.
    const std::string told = InChildWithFileSizeLimit(16, [&] { return save(path); });
    EXPECT_NE(told.find(path), std::string::npos) << told;
    EXPECT_NE(told.find(FileTooLarge()), std::string::npos) << told;
    EXPECT_EQ(told.find("no Aborting"), std::string::npos) << told;
    EXPECT_TRUE(ReadFile(path) == before);
    EXPECT_EQ(FolderNames(dir / ""), names);
  }
  if (!MakeFullDevice(dir / "full.gif")) GTEST_SKIP() << "no privilege to make a device node";
  for (const char* name : {"full.gif", "full.tif", "full.avi"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    // The save picks its format by extension, so the single device node is renamed for each one
    // and given back its first name at the end of the round.
    std::filesystem::rename(dir / "full.gif", path);
    const std::string told = save(path);
    EXPECT_NE(told.find(std::strerror(ENOSPC)), std::string::npos) << told;
    EXPECT_EQ(told.find("no Aborting"), std::string::npos) << told;
    EXPECT_TRUE(std::filesystem::is_character_file(path));
    std::filesystem::rename(path, dir / "full.gif");
  }
}

// On a disk with room for the new file beside the old one, but not for a second copy of the
// new one, the GIF save replaces the old file once, looping block and all; on a disk with
// less room it fails, told, and the old file stays.
TEST_F(MultiIO, AGifSaveNeedsRoomForOneCopyAndNeverLosesTheOldFile) {
  // Noise, which no coder shrinks, so that the file spans several pages of the small disk.
  std::uint32_t noise = 12345;
  for (std::int32_t i = 0; i < 4; ++i) {
    TRKBitmap picture;
    picture.Allocate(64, 64, rk24RGB);
    for (std::int32_t y = 0; y < 64; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        // A fixed start value gives the same pictures on every run, and the unsigned arithmetic
        // simply wraps at 32 bits. The colours come from bits 8 and up, since the lowest bits of
        // such a generator repeat after a few steps.
        noise = noise * 1664525u + 1013904223u;
        picture.SetPixels_rk24RGB(x, y, TRGB{static_cast<std::uint8_t>(noise >> 8), static_cast<std::uint8_t>(noise >> 16),
                                             static_cast<std::uint8_t>(noise >> 24)});
      }
    view->SetRKBitmap(view->AppendImage(), &picture);
  }
  mio->SetAttachedMView(view);
  mio->SaveToFile(dir / "all.gif");
  ASSERT_FALSE(mio->Aborting);
  const std::string saved = ReadFile(dir / "all.gif");
  constexpr std::uint64_t kPage = 4096;
  // Rounds up to whole pages: 10000 bytes give (10000 + 4095) / 4096 = 3.
  const std::uint64_t pages = (saved.size() + kPage - 1) / kPage;
  // With a one-page file, the larger disk would have two pages, and two copies would fit once the
  // old file was gone. From two pages on they cannot: three pages never hold four.
  ASSERT_GE(pages, 2u) << "two copies must not fit where one and the old file do";
  const std::string old(100, 'o');

  struct Case {
    const char* name;
    std::uint64_t room;
    bool fits;
  };
  // For a file of 3 pages, the first disk has 4, three for the new file and one for the 100 old
  // bytes. The second has 3, so the new file runs out of room one page short.
  const Case cases[] = {{"room for the old file and one copy", (pages + 1) * kPage, true},
                        {"room for one copy alone", pages * kPage, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallDisk disk(c.room);
    if (!disk.Mounted()) GTEST_SKIP() << "no privilege to mount a small disk";
    const std::string path = disk / "all.gif";
    WriteFile(path, old);
    const std::string raised = Raised([&] { mio->SaveToFile(path); });
    if (c.fits) {
      EXPECT_EQ(raised, "");
      EXPECT_FALSE(mio->Aborting);
      EXPECT_TRUE(ReadFile(path) == saved) << "the whole file with its looping block";
    } else {
      EXPECT_TRUE(mio->Aborting);
      EXPECT_NE(raised.find(path), std::string::npos) << raised;
      EXPECT_NE(raised.find(std::strerror(ENOSPC)), std::string::npos) << raised;
      EXPECT_EQ(ReadFile(path), old);
    }
    EXPECT_EQ(FolderNames(disk / ""), std::vector<std::string>{"all.gif"}) << "no temporary file left";
  }
}

// A GIF saved into a FIFO arrives whole, looping block and all, as in a file: nothing is read
// back from where it went. The reader's end is open before the save and read after it; the
// file fits the FIFO's buffer.
TEST_F(MultiIO, AGifSavedIntoAFifoArrivesWhole) {
  AddImages(3);
  mio->SetAttachedMView(view);
  mio->SaveToFile(dir / "all.gif");
  ASSERT_FALSE(mio->Aborting);
  const std::string fifo = dir / "pipe.gif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened without blocking, since a plain read-only open would wait for a writer that this same
  // thread has yet to start. Having a reader is also what lets the save open its end.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Raised([&] { mio->SaveToFile(fifo); }), "");
  EXPECT_FALSE(mio->Aborting);
  std::string arrived;
  char buffer[4096];
  // The save has closed its end by now, so read returns 0 after the last byte and the loop stops.
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) arrived.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_TRUE(arrived == ReadFile(dir / "all.gif"));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(MultiIO, SquareResolutionResizesReadFramesOnly) {
  // The longer side keeps its pixels and the shorter is scaled to the same resolution: 300x200 at
  // 100x50 gets height 200 * 100 / 50 = 400, while 200x300 gets width 200 * 50 / 100 = 100. Equal
  // resolutions change nothing. The last case would need a height of 20 * 1000000, and the frame
  // keeps both its size and its resolution.
  const struct {
    const char* density;
    std::int32_t width, height, newWidth, newHeight, dpiX, dpiY;
  } cases[] = {
      {"100x50", 300, 200, 300, 400, 100, 100},
      {"100x50", 200, 300, 100, 300, 50, 50},
      {"72x72", 30, 20, 30, 20, 72, 72},
      {"1000000x1", 30, 20, 30, 20, 1000000, 1},
  };
  mio->SetAttachedMView(view);
  mio->AutoAdjustDPI = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.density) + " " + std::to_string(c.width));
    ASSERT_TRUE(dir.Run("convert -size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                        " xc:gray -units PixelsPerInch -density " + c.density + " -compress none d.tif"))
        << dir.Log();
    // Emptied so that the loaded page is image 0 with record 0, whatever the round before left.
    view->Clear();
    mio->LoadFromFileTIFF(dir / "d.tif");
    EXPECT_FALSE(mio->Aborting);
    ASSERT_EQ(view->GetImageCount(), 1);
    EXPECT_EQ(view->GetImageWidth(0), c.newWidth);
    EXPECT_EQ(view->GetImageHeight(0), c.newHeight);
    EXPECT_EQ(mio->GetParams(0)->Width, c.newWidth);
    EXPECT_EQ(mio->GetParams(0)->Height, c.newHeight);
    EXPECT_EQ(mio->GetParams(0)->DpiX, c.dpiX);
    EXPECT_EQ(mio->GetParams(0)->DpiY, c.dpiY);
  }
}

TEST_F(MultiIO, PreviewsAnswerFalseOutOfRangeAndSpreadFrameZerosCompression) {
  AddImages(3);
  // Without a selection, the call with -1 has to fall back on image 0 and select it.
  view->Deselect();
  mio->SetAttachedMView(view);
  // Neither an image index nor the -1 passed below, so it still stands only if the handler was
  // never called.
  std::int32_t asked = -2;
  mio->OnDoPreviews = [&](TObject*, std::int32_t Index, bool& Handled) {
    asked = Index;
    mio->GetParams(Index)->JPEG_Quality = 60;
    Handled = true;
  };
  EXPECT_FALSE(mio->DoPreviews(3, 0));
  EXPECT_FALSE(mio->DoPreviews(7, 0));
  EXPECT_EQ(asked, -2);
  EXPECT_TRUE(mio->DoPreviews(-1, 0));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(view->SelectedImage(), 0);
  // The handler changed the record of image 0 alone; the other two got their 60 from DoPreviews
  // copying it on.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(mio->GetParams(i)->JPEG_Quality, 60) << i;
}

TEST_F(MultiIO, ScannedPagesGoInAtTheAcquirePosition) {
  AddImages(5);
  mio->SetAttachedMView(view);
  // The place moves on with each page, so the pages land at 1, 2 and 3 in scanning order. Putting
  // each one in at 1 would reverse them.
  mio->AcquirePosition = 1;
  TIOParamsVals page(nullptr);
  // TColor is 0xBBGGRR.
  for (const TColor colour : {0x0000FF, 0x00FF00, 0xFF0000}) {
    TRKBitmap raster;
    SolidRaster(raster, 4, 3, colour);
    // The callback takes this pointer by reference and points it at another record, so it is set
    // afresh before each call.
    TIOParamsVals* params = &page;
    mio->TWMultiCallBack(raster, params);
    EXPECT_NE(params, &page) << "the scanning code fills the image's own record";
  }
  ASSERT_EQ(view->GetImageCount(), 8);
  const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(PixelOf(1 + i), colours[i]);
    EXPECT_EQ(view->GetImageDelayTime(1 + i), 100);
  }
  // A handler that sets Handled keeps the page for itself, and the view stays at eight images.
  mio->OnAcquireBitmap = [](TObject*, TRKBitmap&, bool& Handled) { Handled = true; };
  TRKBitmap raster;
  SolidRaster(raster, 4, 3, 0);
  TIOParamsVals* params = &page;
  mio->TWMultiCallBack(raster, params);
  EXPECT_EQ(view->GetImageCount(), 8);
}

TEST_F(MultiIO, ScannedPagesOfUnknownResolutionAreNotResized) {
  mio->SetAttachedMView(view);
  mio->AutoAdjustDPI = true;
  TRKBitmap raster;
  SolidRaster(raster, 30, 20, 0);
  TIOParamsVals page(nullptr);
  // Known and unequal: the 30x20 page is wider than high, so its height becomes 20 * 100 / 50 =
  // 40.
  page.DpiX = 100;
  page.DpiY = 50;
  TIOParamsVals* params = &page;
  mio->TWMultiCallBack(raster, params);
  // A resolution of 0 means unknown, and scaling by it would divide by zero, so the page keeps its
  // 20 rows. The same holds below, where there is no record at all.
  page.DpiY = 0;
  params = &page;
  mio->TWMultiCallBack(raster, params);
  params = nullptr;
  mio->TWMultiCallBack(raster, params);
  ASSERT_EQ(view->GetImageCount(), 3);
  EXPECT_EQ(view->GetImageHeight(0), 40);
  EXPECT_EQ(view->GetImageHeight(1), 20);
  EXPECT_EQ(view->GetImageHeight(2), 20);
}

}  // namespace
