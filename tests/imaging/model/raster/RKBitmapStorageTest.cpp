// Where a raster keeps its pixels, how rows are reached, the alpha channel and Full.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "imaging/model/support/FreeMemory.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "platform/rtl/core/SysUtils.h"
#include "tests/support/RasterStorage.h"

// Huge requests must come back as a null allocation, not as a sanitizer abort.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using model_test::Place;
using model_test::Rows;
using model_test::Storage;
using model_test::TempFolderTest;

using RasterStorage = TempFolderTest;

// Mappings of this process whose file lies in the test's temporary folder.
int MappedViews(const std::filesystem::path& folder) {
  // Linux lists one line per mapping here and ends it with the path of the mapped file, so every
  // live view of a backing file in the folder adds exactly one to the count.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int count = 0;
  while (std::getline(maps, line))
    if (line.find(folder.string()) != std::string::npos) ++count;
  return count;
}

// Replaces the free-memory query for the life of the object. The constructor keeps the query that
// RKSetFreeMemoryQuery hands back and the destructor reinstates it, so scopes can follow one
// another or nest, and a failed ASSERT cannot leak a fake figure into the next test.
class FreeMemoryScope {
 public:
  explicit FreeMemoryScope(std::int32_t bytes) : previous_(RKSetFreeMemoryQuery([bytes] { return bytes; })) {}
  ~FreeMemoryScope() { RKSetFreeMemoryQuery(previous_); }

 private:
  TRKFreeMemoryQuery previous_;
};

TEST_F(RasterStorage, ThresholdIsHalfTheFreeMemoryOr32MiB) {
  {
    FreeMemoryScope scope(1000);
    EXPECT_EQ(TRKBitmap().MemoryThreshold, 500);
  }
  {
    FreeMemoryScope scope(0);
    // A figure of zero gives no usable half, so the fixed fallback applies: 0x2000000 is 33554432
    // bytes, or 32 MiB.
    EXPECT_EQ(TRKBitmap().MemoryThreshold, 0x2000000);
  }
  {
    FreeMemoryScope scope(-3);  // signed halving, as the system figure is taken
    // -3 / 2 truncates towards zero to -1. An arithmetic shift would give -2, and halving the same
    // bits as unsigned would give 2147483646.
    EXPECT_EQ(TRKBitmap().MemoryThreshold, -1);
  }
}

// With 2000 bytes reported free the threshold is 1000, and each Allocate compares the new image's
// size with it again, so one raster can move between memory and file as it is reshaped.
TEST_F(RasterStorage, EveryAllocationChoosesMemoryOrFileBySize) {
  FreeMemoryScope scope(2 * 1000);
  TRKBitmap b;
  EXPECT_EQ(b.Location, rkFile);
  EXPECT_EQ(b.PixelFormat, rknull);
  b.Allocate(10, 10, rk24RGB);  // 400 bytes
  EXPECT_EQ(b.Location, rkMemory);
  EXPECT_EQ(FilesLeft(), 0);
  // 20 pixels take 60 bytes, already a multiple of 4, so 20 rows need 1200 bytes and pass the
  // threshold of 1000.
  b.Allocate(20, 20, rk24RGB);  // 1200 bytes
  EXPECT_EQ(b.Location, rkFile);
  EXPECT_EQ(FilesLeft(), 1);
  b.Allocate(250, 1, rk8g);  // 252 bytes
  EXPECT_EQ(b.Location, rkMemory);
  b.Allocate(1000, 1, rk8g);  // exactly the threshold keeps the current choice
  EXPECT_EQ(b.Location, rkMemory);
  // The same size is now tried from the other side: at exactly 1000 bytes neither branch applies,
  // so a raster set to rkFile stays there just as one in memory did.
  b.Location = rkFile;
  b.Allocate(1000, 1, rk8g);
  EXPECT_EQ(b.Location, rkFile);
}

// The requested width and height are kept even when there is nothing to store, so callers must
// test for a null row rather than rely on the size.
TEST_F(RasterStorage, SizesWithoutPixelsCreateNoStorage) {
  TRKBitmap b;
  b.Allocate(0, 10, rk8g);
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.Height, 10);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  b.Allocate(10, 10, rknull);
  EXPECT_EQ(b.Width, 10);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  b.Allocate(-5, 3, rk24RGB);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  // Without storage the drawing calls have no row to write to and must return quietly. A raster
  // begins as rkFile, so the file count below also shows that no backing file was made.
  b.Fill(0);
  b.FillRect(0, 0, 4, 2, 0);
  b.SetPixels_rk24RGB(0, 0, TRGB{});
  EXPECT_EQ(FilesLeft(), 0);
}

TEST_F(RasterStorage, SizesBeyondWhatCanBeStoredFailCleanly) {
  TRKBitmap b;
  // A row of 2^31 - 1 pixels of 24 bits is longer than 32 bits can count.
  EXPECT_THROW(b.Allocate(0x7FFFFFFF, 1, rk24RGB), EOutOfMemory);
  // A failed Allocate leaves an empty 0 x 0 raster, not the requested size, so no later call can
  // compute an address from dimensions that have no pixels behind them.
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.Height, 0);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
  // No file can be made and no heap holds 2^31 rows of 2^31 bytes.
  DefTEMPPATH = "/proc/no-such-folder";
  Place(b, Storage::File);
  // 0x7FFFFFF0 is a multiple of 4, so the row length itself still fits in 32 bits. The failure
  // therefore comes from the total size: first the file cannot be created, then the heap refuses.
  EXPECT_THROW(b.Allocate(0x7FFFFFF0, 0x7FFFFFFF, rk8g), EOutOfMemory);
  EXPECT_EQ(b.Width, 0);
  // Filling the emptied raster must do nothing.
  b.Fill(1);
  // The raster stays usable.
  b.Allocate(3, 2, rk8g);
  b.Fill(7);
  EXPECT_EQ(b.GetPixels_rk8(2, 1), 7);
}

TEST_F(RasterStorage, PixelFormatsOutsideTheEnumerationAreRefused) {
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.Allocate(3, 2, rk8g);
  b.Fill(7);
  // Unlike running out of memory, a bad format is refused before the old image is touched: format,
  // width and pixels are all still those of the 3 x 2 raster.
  for (const int format : {6, 255}) {
    EXPECT_THROW(b.Allocate(10, 10, static_cast<TRKPixelFormat>(format)), ERangeError) << format;
    EXPECT_EQ(b.PixelFormat, rk8g);
    EXPECT_EQ(b.Width, 3);
    EXPECT_EQ(b.GetPixels_rk8(2, 1), 7);
  }
}

TEST_F(RasterStorage, AFileThatCannotBeMadeFallsBackToMemory) {
  DefTEMPPATH = "/proc/no-such-folder";
  TRKBitmap b;
  Place(b, Storage::File);
  b.Allocate(5, 4, rk24RGB);
  // Location reports where the pixels ended up, not what was asked for. A missing temporary folder
  // is not an error as long as the heap can hold the image.
  EXPECT_EQ(b.Location, rkMemory);
  b.Fill(clWhite);
  EXPECT_TRUE(b.Full);
}

TEST_F(RasterStorage, FileRowsAreTopDownAtTheirOffsets) {
  TRKBitmap b;
  Place(b, Storage::File);
  b.Allocate(30000, 5, rk24RGB);  // rows of 90000 bytes cross 64 KiB view boundaries
  ASSERT_EQ(b.Location, rkFile);
  for (int r = 0; r < 5; ++r) b.SetPixels_rk24RGB(29999, r, TRGB{std::uint8_t(r), 1, 2});
  // Reading starts again at row 0 after row 4 was written, so the earlier rows have to survive
  // their views being replaced.
  for (int r = 0; r < 5; ++r) EXPECT_EQ(b.GetPixels_rk24RGB(29999, r).b, r);
  const auto held = model_test::HeldFiles((folder_ / "").string());
  ASSERT_EQ(held.size(), 1u);
  const std::filesystem::path& file = held.front();
  std::ifstream in(file, std::ios::binary);
  // 30000 pixels of 3 bytes make 90000, which needs no padding, so row 3 starts at 270000 and its
  // last pixel at 359997. The byte there is blue, which the loop above set to the row number, 3.
  in.seekg(3 * 90000 + 29999 * 3);
  EXPECT_EQ(in.get(), 3);
}

TEST_F(RasterStorage, ScanLineHoldsOneViewAndGetRowHoldsOnePerRow) {
  TRKBitmap b;
  Place(b, Storage::File);
  b.Allocate(100, 10, rk8g);
  // Allocate creates the file but maps none of it; views appear when a row is first asked for.
  EXPECT_EQ(MappedViews(folder_), 0);
  b.GetScanLine(0);
  b.GetScanLine(1);
  // The second GetScanLine replaces the view of the first, so a pointer from GetScanLine must not
  // be used after the next call for another row.
  EXPECT_EQ(MappedViews(folder_), 1);
  std::uint8_t* rows[3];
  for (int r = 0; r < 3; ++r) rows[r] = b.GetRow(r);
  // Three held rows plus the scan line's own view make four. The rows from GetRow stay valid side
  // by side, which the interleaved writes and reads below depend on.
  EXPECT_EQ(MappedViews(folder_), 4);
  for (int r = 0; r < 3; ++r) rows[r][0] = static_cast<std::uint8_t>(10 + r);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rows[r][0], 10 + r);
  std::uint8_t* five = b.GetRow(5);
  five[0] = 55;
  b.FreeRow(5);
  // Holding row 5 raised the count to five, and FreeRow brings it back to four. The value written
  // through it must still be in the file, as the next check shows.
  EXPECT_EQ(MappedViews(folder_), 4);
  EXPECT_EQ(b.GetPixels_rk8(0, 5), 55);
  for (int r = 0; r < 3; ++r) b.FreeRow(r);
  b.FreeRow(7);  // never held: nothing
  // Only the view of GetScanLine is left. It is not tied to FreeRow and goes when it is replaced
  // or the raster is destroyed.
  EXPECT_EQ(MappedViews(folder_), 1);
}

TEST_F(RasterStorage, ARasterDestroyedWhileRowsAreHeldLeavesNoFileOrView) {
  {
    TRKBitmap b;
    Place(b, Storage::File);
    b.Allocate(10, 10, rk8g);
    b.GetRow(2);
    // Row 2 is asked for twice and never given back, and a scan line view is open too. The
    // destructor has to release all of them without matching FreeRow calls.
    b.GetRow(2);
    b.GetScanLine(4);
    EXPECT_EQ(FilesLeft(), 1);
  }
  EXPECT_EQ(MappedViews(folder_), 0);
}

TEST_F(RasterStorage, OutOfRangeRowsGiveNull) {
  for (Storage s : {Storage::Memory, Storage::File, Storage::Framework}) {
    TRKBitmap b;
    Place(b, s);
    b.Allocate(4, 4, rk8g);
    EXPECT_EQ(b.GetScanLine(-1), nullptr) << model_test::StorageName(s);
    // With four rows the last valid index is 3, so 4 checks the boundary itself and -1 the other
    // side of it.
    EXPECT_EQ(b.GetScanLine(4), nullptr) << model_test::StorageName(s);
    EXPECT_EQ(b.GetRow(4), nullptr) << model_test::StorageName(s);
    EXPECT_NE(b.GetScanLine(3), nullptr) << model_test::StorageName(s);
  }
}

TEST_F(RasterStorage, FrameworkStorageHasNoSixteenBitGrey) {
  TRKBitmap b;
  Place(b, Storage::Framework);
  b.Allocate(3, 2, rk16g);
  // The request for 16 bits is quietly turned into 8, so callers must read PixelFormat back after
  // Allocate before they choose an accessor.
  EXPECT_EQ(b.PixelFormat, rk8g);
  EXPECT_EQ(b.GetBitCount(), 8);
  EXPECT_EQ(b.FrameworkBitmap->PixelFormat(), pf8bit);
  // Rows are the framework bitmap's own: bottom-up in its buffer.
  EXPECT_EQ(b.GetScanLine(0), b.FrameworkBitmap->ScanLine(0));
  // Three 8-bit pixels are padded to 4 bytes. In a bottom-up buffer row 0 lies after row 1, hence
  // +4 and not -4.
  EXPECT_EQ(b.GetScanLine(0) - b.GetScanLine(1), 4);
}

TEST_F(RasterStorage, SixteenBitGreyMovedToFrameworkStorageKeepsItsHighBytes) {
  TRKBitmap b;
  b.Allocate(3, 1, rk16g);
  b.SetPixels_rk16g(0, 0, 0x1234);
  b.SetPixels_rk16g(2, 0, 0xFF01);
  // The move narrows each pixel to its upper byte: 0x1234 becomes 0x12 and 0xFF01 becomes 0xFF.
  // The low bytes are lost for good.
  b.SetLocation(rkTBitmap);
  EXPECT_EQ(b.PixelFormat, rk8g);
  EXPECT_EQ(b.GetPixels_rk8(0, 0), 0x12);
  EXPECT_EQ(b.GetPixels_rk8(2, 0), 0xFF);
}

TEST_F(RasterStorage, EncapsulatedBitmapsAreUsedInPlaceAndNeverFreed) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(4, 3);
  {
    TRKBitmap b;
    b.EncapsulateTBitmap(&bitmap, true);
    EXPECT_EQ(b.Width, 4);
    EXPECT_EQ(b.Height, 3);
    EXPECT_EQ(b.PixelFormat, rk24RGB);
    EXPECT_EQ(b.Location, rkTBitmap);
    EXPECT_TRUE(b.Encapsulated);
    b.SetPixels_rk24RGB(1, 0, CreateRGB(9, 8, 7));
    // Pixel 1 starts at byte 3 and blue is stored first, so the 7 given as the third argument of
    // CreateRGB appears there, in the caller's own bitmap.
    EXPECT_EQ(static_cast<std::uint8_t*>(bitmap.ScanLine(0))[3], 7);
    // Allocating reshapes the caller's bitmap in place.
    b.Allocate(2, 2, rk1g);
    EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
    EXPECT_EQ(bitmap.Width(), 2);
  }
  EXPECT_EQ(bitmap.Height(), 2);  // still alive
  TBitmap other;
  other.SetPixelFormat(pf8bit);
  TRKBitmap b;
  b.Allocate(2, 2, rk8g);
  // A refused bitmap leaves the raster with the size and format it had.
  EXPECT_THROW(b.EncapsulateTBitmap(&other, true), Exception);
  EXPECT_EQ(b.Width, 2);
  EXPECT_EQ(b.PixelFormat, rk8g);
}

TEST_F(RasterStorage, SwitchToHandsOverEverythingAndLeavesAnEmptyRaster) {
  TRKBitmap a;
  Place(a, Storage::File);
  a.Allocate(5, 5, rk8p);
  a.SetPalette(3, CreateRGB(1, 2, 3));
  a.Fill(3);
  a.SetAlpha(1, 1, 9);
  a.DefaultDitherMethod = rkOrdered;
  TRKBitmap b;
  b.Allocate(2, 2, rk24RGB);
  // The target's own 2 x 2 image is given up, and a's pixels, palette, alpha channel and dither
  // method move across. Only the location stays behind in a.
  a.SwitchTo(&b);
  EXPECT_EQ(a.PixelFormat, rknull);
  EXPECT_EQ(a.Width, 0);
  EXPECT_EQ(a.Height, 0);
  EXPECT_EQ(a.Location, rkFile);
  EXPECT_FALSE(a.GetHasAlphaChannel());
  EXPECT_EQ(a.GetPaletteLength(), 0);
  EXPECT_EQ(b.Width, 5);
  EXPECT_EQ(b.Location, rkFile);
  // Every pixel holds index 3, which the palette maps to (1, 2, 3). Reading green as 2 shows that
  // the palette travelled with the indices.
  EXPECT_EQ(b.GetPixels(4, 4).g, 2);
  EXPECT_EQ(b.GetAlpha(1, 1), 9);
  EXPECT_EQ(b.DefaultDitherMethod, rkOrdered);
  // Still one file: the backing file changed owner and was not copied.
  EXPECT_EQ(FilesLeft(), 1);
}

TEST_F(RasterStorage, SetLocationMovesPixelsAndPaletteButDropsTheAlphaChannel) {
  for (Storage from : {Storage::Memory, Storage::File, Storage::Framework}) {
    for (TRKLocation to : {rkMemory, rkFile, rkTBitmap}) {
      TRKBitmap b;
      Place(b, from);
      b.Allocate(7, 3, rk8p);
      for (int x = 0; x < 7; ++x) b.SetPixels_rk8(x, x % 3, static_cast<std::uint8_t>(x + 1));
      b.SetPalette(7, CreateRGB(70, 71, 72));
      b.GetAlphaChannel();
      std::vector<std::uint8_t> before = Rows(b);
      // Taken before the call, because SetLocation changes Location. When source and target are
      // the same nothing is rebuilt, and the alpha channel survives.
      bool moves = b.Location != to;
      b.SetLocation(to);
      EXPECT_EQ(Rows(b), before) << model_test::StorageName(from) << " to " << int(to);
      EXPECT_TRUE(EqualRGB(b.GetPalette(7), CreateRGB(70, 71, 72)));
      EXPECT_EQ(b.GetHasAlphaChannel(), !moves);
    }
  }
}

TEST_F(RasterStorage, TheCanvasPaintsIntoTheRastersPixels) {
  TRKBitmap b;
  b.Allocate(4, 4, rk24RGB);
  b.Fill(clBlack);
  b.GetAlphaChannel();
  TCanvas* canvas = b.GetCanvas();
  ASSERT_NE(canvas, nullptr);
  // Only framework storage has a canvas, so GetCanvas moves the raster there first. As with
  // SetLocation, that move costs it the alpha channel.
  EXPECT_EQ(b.Location, rkTBitmap);
  EXPECT_FALSE(b.GetHasAlphaChannel());
  canvas->Brush.Color = clRed;
  // Right and bottom are exclusive here, so exactly one pixel, (1, 2), is painted. The raster's
  // own FillRect takes inclusive corners instead.
  canvas->FillRect(Rect(1, 2, 2, 3));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(1, 2), CreateRGB(255, 0, 0)));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(1, 1), CreateRGB(0, 0, 0)));
}

TEST_F(RasterStorage, PaletteReachesTheFrameworkBitmap) {
  TRKBitmap b;
  Place(b, Storage::Framework);
  b.Allocate(2, 2, rk8p);
  b.SetPalette(5, CreateRGB(10, 20, 30));
  b.SetPalette(256, CreateRGB(1, 1, 1));  // outside: ignored
  // The entry is already in the framework bitmap without a call to UpdateTBitmapPalette.
  const PALETTEENTRY& e = b.FrameworkBitmap->Palette()[5];
  EXPECT_EQ(e.peRed, 10);
  EXPECT_EQ(e.peGreen, 20);
  EXPECT_EQ(e.peBlue, 30);
  // Reading one past the last entry gives a zeroed colour, matching the write that was ignored.
  EXPECT_TRUE(EqualRGB(b.GetPalette(256), TRGB{}));
}

TEST_F(RasterStorage, AlphaChannelIsAnOpaqueGreyRasterOfTheSameSize) {
  TRKBitmap b;
  b.Allocate(3, 2, rk24RGB);
  EXPECT_FALSE(b.GetHasAlphaChannel());
  TRKBitmap* alpha = b.GetAlphaChannel();
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(b.GetHasAlphaChannel());
  EXPECT_EQ(alpha->PixelFormat, rk8g);
  EXPECT_EQ(alpha->Width, 3);
  EXPECT_EQ(alpha->Height, 2);
  EXPECT_TRUE(alpha->Full);
  // An alpha channel has none of its own, which keeps GetAlphaChannel from creating them without
  // end.
  EXPECT_EQ(alpha->GetAlphaChannel(), nullptr);
  // The first call creates the channel and later calls return the same object, so the pointer
  // stays good until the channel is removed or the image replaced.
  EXPECT_EQ(b.GetAlphaChannel(), alpha);
  alpha->RemoveAlphaChannel();
  EXPECT_TRUE(b.GetHasAlphaChannel());
  b.RemoveAlphaChannel();
  EXPECT_FALSE(b.GetHasAlphaChannel());
  // The alpha-channel form of the constructor never uses framework storage.
  TRKBitmap standalone(2, 2, rkTBitmap);
  EXPECT_EQ(standalone.Location, rkMemory);
  EXPECT_EQ(standalone.GetAlpha(0, 0), 255);
  // Setting alpha on a raster that is itself an alpha channel must neither create a second one nor
  // write into its pixels, which stay 255.
  standalone.SetAlpha(0, 0, 1);
  EXPECT_EQ(standalone.GetPixels_rk8(0, 0), 255);
}

TEST_F(RasterStorage, SyncFullSeesThePaddingBytes) {
  for (Storage s : {Storage::Memory, Storage::File, Storage::Framework}) {
    TRKBitmap b;
    Place(b, s);
    b.Allocate(3, 2, rk8g);
    // The corners are inclusive, so all six pixels become 255. Rows are 4 bytes long, though, and
    // byte 3 of each is padding that FillRect does not set, so Full stays false until both are
    // filled below.
    b.FillRect(0, 0, 2, 1, 255);
    b.SyncFull();
    EXPECT_FALSE(b.Full) << model_test::StorageName(s);
    b.GetScanLine(1)[3] = 255;
    b.GetScanLine(0)[3] = 255;
    b.SyncFull();
    EXPECT_TRUE(b.Full) << model_test::StorageName(s);
    b.SetPixels_rk8(2, 1, 254);
    b.SyncFull();
    EXPECT_FALSE(b.Full) << model_test::StorageName(s);
  }
}

TEST_F(RasterStorage, FreeImageKeepsFormatLocationAndDitherMethod) {
  TRKBitmap b;
  Place(b, Storage::Memory);
  b.DefaultDitherMethod = rkOrdered;
  b.Allocate(3, 3, rk8p);
  b.Fill(255);
  // Size, row length, bit count, palette and Full are reset along with the pixels, while the
  // settings that steer a later Allocate remain.
  b.FreeImage();
  EXPECT_EQ(b.PixelFormat, rk8p);
  EXPECT_EQ(b.Location, rkMemory);
  EXPECT_EQ(b.DefaultDitherMethod, rkOrdered);
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.GetRowLen(), 0);
  EXPECT_EQ(b.GetBitCount(), 0);
  EXPECT_EQ(b.GetPaletteLength(), 0);
  EXPECT_FALSE(b.Full);
}

// Rows of this many 24-bit pixels are 536870916 bytes long, while their bit count,
// 4294967304, wraps in 32 bits.
constexpr std::int32_t kWrappingWidth = 178956971;
// 178956971 x 3 is 536870913, rounded up to a multiple of 4. The bit count taken modulo 2^32 would
// be just 8, giving rows of 4 bytes.
constexpr std::int32_t kWrappingRowLen = 536870916;

TEST_F(RasterStorage, FrameworkRowsWhoseBitCountPasses32BitsKeepTheirLength) {
  struct Case {
    const char* name;
    std::function<void(TRKBitmap&, TBitmap&)> make;
  };
  const Case cases[] = {
      {"Allocate", [](TRKBitmap& b, TBitmap&) { b.Allocate(kWrappingWidth, 1, rk24RGB); }},
      {"SetWidth",
       [](TRKBitmap& b, TBitmap&) {
         b.Allocate(1, 1, rk24RGB);
         b.SetWidth(kWrappingWidth);
       }},
      {"Encapsulate",
       [](TRKBitmap& b, TBitmap& callers) {
         callers.SetPixelFormat(pf24bit);
         callers.SetSize(kWrappingWidth, 1);
         b.EncapsulateTBitmap(&callers, true);
       }},
  };
  for (const Case& c : cases) {
    TBitmap callers;
    TRKBitmap b;
    Place(b, Storage::Framework);
    c.make(b, callers);
    EXPECT_EQ(b.GetRowLen(), kWrappingRowLen) << c.name;
    // The last pixel starts at byte 536870910. If the row length had wrapped, this write would
    // land far outside the buffer.
    b.SetPixels_rk24RGB(kWrappingWidth - 1, 0, CreateRGB(1, 2, 3));
    EXPECT_EQ(static_cast<std::uint8_t*>(b.FrameworkBitmap->ScanLine(0))[3 * std::int64_t{kWrappingWidth - 1}], 3)
        << c.name;
  }
  // A row past 32-bit lengths is refused, as in the other storages.
  TRKBitmap b;
  Place(b, Storage::Framework);
  EXPECT_THROW(b.Allocate(0x7FFFFFFF, 1, rk24RGB), EOutOfMemory);
  EXPECT_EQ(b.Width, 0);
  EXPECT_EQ(b.GetScanLine(0), nullptr);
}

// A raster copied from its own alpha channel: the alpha channel, freed with the old image,
// must outlive the copy.
class AssignFromOwnAlpha : public TempFolderTest,
                           public ::testing::WithParamInterface<std::tuple<Storage, bool, bool>> {};

// Assign and AssignImage replace the old image, and the alpha channel being read belongs to it.
// Releasing that image before the copy is done would leave the source dangling.
TEST_P(AssignFromOwnAlpha, CopiesTheAlphaChannelsPixels) {
  auto [storage, imageOnly, alphaInFile] = GetParam();
  // Free memory of 2 gives a threshold of 1 byte, so the 12-byte alpha channel goes to a file;
  // INT32_MAX keeps it in memory. The scope must be in place before GetAlphaChannel creates the
  // channel.
  FreeMemoryScope scope(alphaInFile ? 2 : INT32_MAX);  // the alpha channel's threshold
  TRKBitmap b;
  Place(b, storage);
  b.Allocate(4, 3, rk24RGB);
  TRKBitmap* alpha = b.GetAlphaChannel();
  alpha->SetPixels_rk8(1, 2, 7);
  if (imageOnly)
    b.AssignImage(alpha);
  else
    b.Assign(alpha);
  EXPECT_EQ(b.Location, model_test::LocationOf(storage));
  EXPECT_EQ(b.PixelFormat, rk8g);
  EXPECT_EQ(b.Width, 4);
  EXPECT_EQ(b.Height, 3);
  EXPECT_EQ(b.GetPixels_rk8(1, 2), 7);
  // A pixel never written keeps the opaque 255, so the whole channel was copied and not just the
  // changed pixel.
  EXPECT_EQ(b.GetPixels_rk8(3, 0), 255);
}

INSTANTIATE_TEST_SUITE_P(StoragesAndOperations, AssignFromOwnAlpha,
                         ::testing::Combine(::testing::Values(Storage::Memory, Storage::File, Storage::Framework),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(model_test::StorageName(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) ? "AssignImage" : "Assign") +
                                  (std::get<2>(info.param) ? "AlphaInFile" : "AlphaInMemory");
                         });

TEST_F(RasterStorage, EncapsulatingItsOwnBitmapKeepsItTheRasters) {
  for (bool freeOld : {true, false}) {
    TRKBitmap b;
    Place(b, Storage::Framework);
    b.Allocate(4, 3, rk24RGB);
    b.SetPixels_rk24RGB(3, 2, CreateRGB(1, 2, 3));
    TBitmap* own = b.FrameworkBitmap;
    // The bitmap handed in is the one already held. With freeOld set, freeing the old bitmap would
    // destroy the new one as well, so this case must change nothing.
    b.EncapsulateTBitmap(own, freeOld);
    SCOPED_TRACE(freeOld ? "FreeOld" : "KeepOld");
    EXPECT_EQ(b.FrameworkBitmap, own);
    EXPECT_FALSE(b.Encapsulated);  // so the raster still frees it
    EXPECT_EQ(b.Width, 4);
    EXPECT_EQ(b.Height, 3);
    EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(3, 2), CreateRGB(1, 2, 3)));
  }
}

TEST_F(RasterStorage, ARasterAndItsAlphaChannelTradeNoStorage) {
  TRKBitmap b;
  b.Allocate(4, 4, rk8g);
  b.Fill(5);
  TRKBitmap* alpha = b.GetAlphaChannel();
  alpha->SetPixels_rk8(0, 0, 9);
  // Switching in either direction would release an image that owns, or is, the other party. Both
  // calls must therefore do nothing, and each raster keeps its own pixels: 5 in the owner, 9 in
  // the channel.
  alpha->SwitchTo(&b);
  b.SwitchTo(alpha);
  EXPECT_EQ(b.Width, 4);
  EXPECT_EQ(b.GetPixels_rk8(0, 0), 5);
  EXPECT_EQ(b.GetAlphaChannel(), alpha);
  EXPECT_EQ(alpha->Width, 4);
  EXPECT_EQ(alpha->GetPixels_rk8(0, 0), 9);
  EXPECT_EQ(alpha->GetAlphaChannel(), nullptr);
}

}  // namespace
