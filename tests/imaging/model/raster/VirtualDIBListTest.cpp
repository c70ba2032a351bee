/*
 * Checks a store that keeps images in one temporary file, each in its own slot, and maps them into
 * memory when they are used. Adding an image returns a record, which the later calls take to read,
 * hand out, render or delete it. Between GetBitmap and the last ReleaseBitmap the handed-out
 * bitmap stands for the image, and the release decides whether its contents are copied back.
 * Several tests follow the slot offsets, the file size and the order of mapped views, and one caps
 * the file size to make growth fail. The last tests cover RKBitmapMapXCopy, which copies
 * rectangles between a bitmap and a raw buffer whose rows run bottom up.
 */
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/model/raster/BitmapMapXCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/raster/VirtualDIBList.h"
#include "imaging/model/support/ProgressRec.h"
#include "tests/support/RasterStorage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

// The unit of slot sizes and offsets, and also the size of the file of an empty store.
constexpr std::uint64_t kSlot = 65536;

class VirtualDIBList : public model_test::TempFolderTest {};

// The location and threshold are set before Allocate, which is when the storage is chosen. Blue is
// x, green is y and red is x * y + 7, each cut to a byte, so swapped channels, rows or columns
// show in a comparison.
void Pattern(TRKBitmap& b, int w, int h) {
  b.Location = rkMemory;
  b.MemoryThreshold = INT32_MAX;
  b.Allocate(w, h, rk24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixels_rk24RGB(x, y, TRGB{BYTE(x), BYTE(y), BYTE(x * y + 7)});
}

TEST_F(VirtualDIBList, SlotsAreWholeMultiplesOf64KiB) {
  TRKVirtualDIBList store;
  EXPECT_EQ(FilesLeft(), 1);
  EXPECT_EQ(store.FileSize(), kSlot);
  // 100 pixels are 300 bytes, already a multiple of four, so 100 rows take 30000 bytes. The 48
  // before them are a 40-byte header and two 4-byte colours.
  TRKVirtualImageInfo* small = store.AddBlankImage(100, 100, 24);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->ImageSize, 48 + 30000);
  EXPECT_EQ(small->SlotSize, 65536);
  // The pixels alone are 196608 bytes, exactly three units, so the 48 header bytes push the slot
  // to four: 262144.
  TRKVirtualImageInfo* large = store.AddBlankImage(256, 256, 24);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->ImageSize, 196608 + 48);
  EXPECT_EQ(large->SlotSize, 262144);
  EXPECT_EQ(large->Offset, kSlot);
  EXPECT_GE(store.FileSize(), large->Offset + 262144);
  EXPECT_EQ(store.GetImageWidth(large), 256);
  EXPECT_EQ(store.GetImageBitCount(large), 24);
  EXPECT_EQ(store.GetImageOriginalHeight(large), 256);
}

// Three 24-bit pixels take 9 bytes, padded to 12, so the second stored row starts at bits + 12.
// Comparisons stop at 9 bytes to leave the padding out.
TEST_F(VirtualDIBList, SlotHoldsHeaderColoursAndBottomUpRows) {
  TRKVirtualDIBList store;
  TRKBitmap b;
  Pattern(b, 3, 2);
  TRKVirtualImageInfo* image = store.AddRKBitmap(&b);
  ASSERT_NE(image, nullptr);
  const BITMAPINFO* info = store.GetImageInfoHeader(image);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bmiHeader.biSize, 40u);
  EXPECT_EQ(info->bmiHeader.biWidth, 3);
  EXPECT_EQ(info->bmiHeader.biHeight, 2);
  EXPECT_EQ(info->bmiHeader.biPlanes, 1);
  EXPECT_EQ(info->bmiHeader.biBitCount, 24);
  // Zero is a permitted image size for uncompressed bitmaps. The two colours, black and white, are
  // present even though 24-bit pixels do not use them.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 0u);
  EXPECT_EQ(info->bmiColors[0].rgbRed, 0);
  EXPECT_EQ(info->bmiColors[1].rgbRed, 255);
  EXPECT_EQ(info->bmiColors[1].rgbReserved, 0);
  const std::uint8_t* bits = store.GetImageBits(image);
  EXPECT_EQ(bits, reinterpret_cast<const std::uint8_t*>(info) + 48);
  EXPECT_EQ(std::memcmp(bits, b.GetScanLine(1), 9), 0);  // the bottom row first
  EXPECT_EQ(std::memcmp(bits + 12, b.GetScanLine(0), 9), 0);

  TRKBitmap back;
  store.CopyToRKBitmap(image, &back);
  EXPECT_EQ(model_test::Rows(back), model_test::Rows(b));
}

// Three one-slot images occupy offsets 0, 65536 and 131072. Deleting the middle one leaves a hole,
// and a 90 x 90 image, 272 * 90 + 48 = 24528 bytes, must go there without moving the end of the
// used space.
TEST_F(VirtualDIBList, FreedSlotIsReusedAndAnEmptyStoreShrinks) {
  TRKVirtualDIBList store;
  TRKVirtualImageInfo* a = store.AddBlankImage(100, 100, 24);
  TRKVirtualImageInfo* second = store.AddBlankImage(100, 100, 24);
  TRKVirtualImageInfo* c = store.AddBlankImage(100, 100, 24);
  ASSERT_TRUE(a && second && c);
  const std::uint64_t offset = second->Offset;
  EXPECT_EQ(offset, kSlot);
  store.Delete(second);
  EXPECT_EQ(store.GetImageCount(), 2);
  TRKVirtualImageInfo* d = store.AddBlankImage(90, 90, 24);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Offset, offset);
  EXPECT_EQ(store.NextFreeOffset(), 3 * kSlot);
  // Once the last image is gone the file falls back to one unit, and the next image starts at
  // offset 0 again.
  for (TRKVirtualImageInfo* image : {a, c, d}) store.Delete(image);
  EXPECT_EQ(store.GetImageCount(), 0);
  EXPECT_EQ(store.FileSize(), kSlot);
  TRKVirtualImageInfo* e = store.AddBlankImage(10, 10, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Offset, 0u);
}

TEST_F(VirtualDIBList, ImagesAreFoundByPositionAndOtherPositionsGiveNull) {
  TRKVirtualDIBList store;
  EXPECT_EQ(store.GetImage(0), nullptr);
  TRKVirtualImageInfo* a = store.AddBlankImage(4, 4, 24);
  TRKVirtualImageInfo* b = store.AddBlankImage(4, 4, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(store.GetImage(0), a);
  EXPECT_EQ(store.GetImage(1), b);
  for (const std::int32_t index : {-1, 2, INT32_MIN, INT32_MAX}) EXPECT_EQ(store.GetImage(index), nullptr) << index;
  // Deleting an image moves the later ones down one position, so positions are not lasting names;
  // the record pointer of b stays the same.
  store.Delete(a);
  EXPECT_EQ(store.GetImage(0), b);
  EXPECT_EQ(store.GetImage(1), nullptr);
}

// MappedImages lists the views with the least recently used first. Adding c with a limit of two
// drops the front entry, which is b because a was touched just before.
TEST_F(VirtualDIBList, LeastRecentlyUsedImageIsUnmappedFirst) {
  TRKVirtualDIBList store;
  store.MappedImageLimit = 2;
  store.PrepareSpaceFor(8, 8, 24, 3);  // the file grows here at once, not between the images
  TRKVirtualImageInfo* a = store.AddBlankImage(8, 8, 24);
  TRKVirtualImageInfo* b = store.AddBlankImage(8, 8, 24);
  EXPECT_EQ(store.MappedImages(), (std::vector<TRKVirtualImageInfo*>{a, b}));
  store.GetImageWidth(a);  // touching moves it to the end
  EXPECT_EQ(store.MappedImages(), (std::vector<TRKVirtualImageInfo*>{b, a}));
  TRKVirtualImageInfo* c = store.AddBlankImage(8, 8, 24);
  EXPECT_EQ(store.MappedImages(), (std::vector<TRKVirtualImageInfo*>{a, c}));
  EXPECT_EQ(store.MappedCount(), 2);
  EXPECT_EQ(b->View, nullptr);
  // Asking for a height is enough to map b again, and that in turn pushes out a, now the oldest.
  EXPECT_EQ(store.GetImageHeight(b), 8);  // mapped again on use
  EXPECT_EQ(store.MappedImages(), (std::vector<TRKVirtualImageInfo*>{c, b}));
}

// A thumbnail view appends a slot, and grows the file, for every picture it is given, while
// it paints the others: those keep their views rather than being mapped again.
TEST_F(VirtualDIBList, ViewsStayMappedWhileTheFileGrows) {
  TRKVirtualDIBList store;
  TRKBitmap raster;
  Pattern(raster, 5, 4);
  TRKVirtualImageInfo* first = store.AddRKBitmap(&raster);
  ASSERT_NE(first, nullptr);
  const std::uint8_t* bits = store.GetImageBits(first);
  ASSERT_NE(bits, nullptr);
  // Five 24-bit pixels take 15 bytes, padded to 16, so four rows are 64 bytes.
  std::vector<std::uint8_t> before(bits, bits + 4 * 16);
  for (int i = 0; i < 3; ++i) ASSERT_NE(store.AddRKBitmap(&raster), nullptr);
  ASSERT_EQ(store.FileSize(), 4 * kSlot);  // grown three times
  // The address itself must be unchanged, not just the bytes: a caller holding this pointer while
  // images are added relies on it.
  EXPECT_EQ(first->View + TRKVirtualDIBList::kSlotHeaderBytes, bits);
  EXPECT_EQ(store.MappedCount(), 4);
  EXPECT_EQ(std::memcmp(bits, before.data(), before.size()), 0);
  EXPECT_EQ(store.GetImageBits(first), bits);
}

// Two GetBitmap calls give the same bitmap and need two releases. The first leaves the image
// handed out, the second ends it, and only then does its release index become -1.
TEST_F(VirtualDIBList, HandedOutBitmapIsCountedAndShared) {
  TRKVirtualDIBList store;
  TRKBitmap raster;
  Pattern(raster, 5, 4);
  TRKVirtualImageInfo* image = store.AddRKBitmap(&raster);
  TBitmap* first = store.GetBitmap(image);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->PixelFormat(), pf24bit);
  EXPECT_EQ(std::memcmp(first->ScanLine(3), raster.GetScanLine(3), 15), 0);
  EXPECT_EQ(store.GetBitmap(image), first);
  EXPECT_TRUE(image->HandedOut);
  // Rows are stored bottom up, so the start of the image's bits is the bitmap's last scan line, 3
  // of 4.
  EXPECT_EQ(store.GetImageBits(image), first->ScanLine(3));
  store.ReleaseBitmap(first, false);
  EXPECT_TRUE(image->HandedOut);
  EXPECT_EQ(store.BmpToReleaseIndexOf(image), 0);
  store.ReleaseBitmap(first, false);
  EXPECT_FALSE(image->HandedOut);
  EXPECT_EQ(store.BmpToReleaseIndexOf(image), -1);
  TBitmap stranger;
  store.ReleaseBitmap(&stranger, true);  // not handed out: nothing
  store.ReleaseBitmap(nullptr, true);
}

// Size, header and pixels are all taken from the bitmap while it is out, with no release first.
// The 18 bytes set are the whole top row of six pixels, so pixel (5, 0) must read 0x44.
TEST_F(VirtualDIBList, WhileOutTheBitmapIsTheImage) {
  TRKVirtualDIBList store;
  TRKBitmap raster;
  Pattern(raster, 4, 2);
  TRKVirtualImageInfo* image = store.AddRKBitmap(&raster);
  TBitmap* out = store.GetBitmap(image);
  out->SetSize(6, 3);
  std::memset(out->ScanLine(0), 0x44, 18);
  EXPECT_EQ(store.GetImageWidth(image), 6);
  EXPECT_EQ(store.GetImageInfoHeader(image)->bmiHeader.biHeight, 3);
  TRKBitmap copy;
  store.CopyToRKBitmap(image, &copy);
  EXPECT_EQ(copy.Width, 6);
  EXPECT_EQ(copy.GetPixels_rk24RGB(5, 0).g, 0x44);
}

TEST_F(VirtualDIBList, CopyBackOfAResizedBitmapMovesTheImage) {
  TRKVirtualDIBList store;
  TRKVirtualImageInfo* image = store.AddBlankImage(10, 10, 24);
  // The neighbour takes the next slot, so the first image cannot simply grow where it is.
  store.AddBlankImage(10, 10, 24);
  const std::uint64_t oldOffset = image->Offset;
  TBitmap* out = store.GetBitmap(image);
  // 300 x 300 pixels need 900 * 300 + 48 = 270048 bytes, which rounds up to five units, 327680.
  out->SetSize(300, 300);
  std::memset(out->ScanLine(299), 0x21, 900);
  store.ReleaseBitmap(out, true);
  EXPECT_FALSE(image->HandedOut);
  EXPECT_NE(image->Offset, oldOffset);
  EXPECT_EQ(image->SlotSize, 327680);
  EXPECT_EQ(store.GetImageWidth(image), 300);
  EXPECT_EQ(store.GetImageOriginalWidth(image), 300);
  EXPECT_EQ(store.GetImageBits(image)[899], 0x21);
}

// Byte i of row y is 20 * y + i, at most 97, so no value wraps and rows stay distinct. The
// rectangle starts at column 2, hence the offset of 6 bytes into rows 1 and 2.
TEST_F(VirtualDIBList, RectangleOfABitmapIsCopiedWhole) {
  TRKVirtualDIBList store;
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int i = 0; i < 18; ++i) static_cast<std::uint8_t*>(b.ScanLine(y))[i] = static_cast<std::uint8_t>(20 * y + i);
  TRKVirtualImageInfo* image = store.AddBitmapRect(&b, 2, 1, 3, 2);
  ASSERT_NE(image, nullptr);
  TRKBitmap r;
  store.CopyToRKBitmap(image, &r);
  ASSERT_EQ(r.Width, 3);
  ASSERT_EQ(r.Height, 2);
  EXPECT_EQ(std::memcmp(r.GetScanLine(0), static_cast<std::uint8_t*>(b.ScanLine(1)) + 6, 9), 0);
  EXPECT_EQ(std::memcmp(r.GetScanLine(1), static_cast<std::uint8_t*>(b.ScanLine(2)) + 6, 9), 0);
  // Columns 4 to 6 leave a bitmap six pixels wide. Such a rectangle is refused, not clipped, and
  // adds no image.
  EXPECT_EQ(store.AddBitmapRect(&b, 4, 0, 3, 1), nullptr);
  EXPECT_EQ(store.AddBitmapRect(&b, -1, 0, 1, 1), nullptr);
  EXPECT_EQ(store.GetImageCount(), 1);
}

TEST_F(VirtualDIBList, OneBitImagesTravelAsBits) {
  TRKVirtualDIBList store;
  TBitmap b;
  b.SetPixelFormat(pf1bit);
  b.SetSize(11, 2);
  // Eleven one-bit pixels take a row of four bytes; clearing all four leaves pixel 10 as the one
  // set bit.
  std::memset(b.ScanLine(0), 0, 4);
  std::memset(b.ScanLine(1), 0, 4);
  static_cast<std::uint8_t*>(b.ScanLine(1))[1] = 0x20;  // pixel 10
  TRKVirtualImageInfo* image = store.AddBitmap(&b);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(store.GetImageBitCount(image), 1);
  TRKBitmap r;
  store.CopyToRKBitmap(image, &r);
  EXPECT_EQ(r.PixelFormat, rk1g);
  EXPECT_TRUE(r.GetPixels_rk1g(10, 1));
  TBitmap copy;
  store.DirectCopyToBitmap(image, &copy);
  EXPECT_EQ(copy.PixelFormat(), pf1bit);
  EXPECT_EQ(static_cast<std::uint8_t*>(copy.ScanLine(1))[1], 0x20);
}

// A size or depth for which AddBlankImage has to return null.
struct BadImage {
  const char* name;
  int w, h, bitCount;
};

class VirtualDIBListRefuses : public model_test::TempFolderTest, public ::testing::WithParamInterface<BadImage> {};

// A refused image must not use up a slot either, and asking for room for 0x7FFFFFFF of them must
// leave the file at its initial size.
TEST_P(VirtualDIBListRefuses, AddsNothing) {
  TRKVirtualDIBList store;
  const BadImage c = GetParam();
  EXPECT_EQ(store.AddBlankImage(c.w, c.h, c.bitCount), nullptr);
  EXPECT_EQ(store.GetImageCount(), 0);
  EXPECT_EQ(store.NextFreeOffset(), 0u);
  store.PrepareSpaceFor(c.w, c.h, c.bitCount, 0x7FFFFFFF);
  EXPECT_EQ(store.FileSize(), kSlot);
}

// 65536 x 65536 at 24 bits is 12 GiB, beyond a 32-bit size. The last case needs nearly 2^64 bytes,
// beyond a signed 64-bit one.
INSTANTIATE_TEST_SUITE_P(Sizes, VirtualDIBListRefuses,
                         ::testing::Values(BadImage{"ZeroWidth", 0, 10, 24}, BadImage{"NegativeHeight", 10, -1, 24},
                                           BadImage{"NoBits", 10, 10, 0}, BadImage{"BeyondASlot", 65536, 65536, 24},
                                           BadImage{"BytesBeyond64Bits", INT32_MAX, INT32_MAX, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// While it lives, no file of the process may grow beyond the limit: the growth fails with
// EFBIG instead of the process being stopped by SIGXFSZ.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit is lowered, so there is no moment at which an oversized
  // write could end the process. Lowering just the soft limit keeps the hard one, which lets an
  // ordinary process raise it again.
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    applied_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  // Undone in reverse: the limit goes back first, while the signal is still ignored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  // A copy would put back the limit and the handler a second time, perhaps while the other object
  // still needs them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  // False if the limit could not be set; the test then stops, as growth would succeed and prove
  // nothing.
  bool Applied() const { return applied_; }

 private:
  void (*handler_)(int);
  rlimit saved_{};
  bool applied_ = false;
};

// Every call that needs the file to grow fails while it cannot, and the images already in
// the store, their records and their pixels come through untouched.
TEST_F(VirtualDIBList, FailedGrowthLeavesTheStoreAsItWas) {
  TRKVirtualDIBList store;
  TRKBitmap raster;
  Pattern(raster, 100, 100);  // fills the first slot, so the next one needs a growth
  TRKVirtualImageInfo* image = store.AddRKBitmap(&raster);
  ASSERT_NE(image, nullptr);
  const std::uint64_t size = store.FileSize();
  TBitmap* out = store.GetBitmap(image);
  ASSERT_NE(out, nullptr);
  TBitmap larger;
  larger.SetPixelFormat(pf24bit);
  larger.SetSize(300, 300);
  {
    // The limit equals the present file size, so any growth fails. The inner block ends before the
    // checks, which puts the normal limit back for the growth tried at the end.
    FileSizeLimit limit(size);
    ASSERT_TRUE(limit.Applied());
    EXPECT_EQ(store.AddBlankImage(100, 100, 24), nullptr);
    store.PrepareSpaceFor(100, 100, 24, 4);
    store.CopyFromBitmap(image, &larger);
    out->SetSize(300, 300);
    // The 300 x 300 bitmap needs five units and cannot be copied back. The release must still end
    // the handing out, with the image keeping its old size and pixels.
    store.ReleaseBitmap(out, true);
  }
  EXPECT_EQ(store.FileSize(), size);
  EXPECT_EQ(store.GetImageCount(), 1);
  EXPECT_EQ(FilesLeft(), 1);
  EXPECT_FALSE(image->HandedOut);
  EXPECT_EQ(store.GetImageWidth(image), 100);
  TRKBitmap back;
  store.CopyToRKBitmap(image, &back);
  EXPECT_EQ(model_test::Rows(back), model_test::Rows(raster));
  // Without the limit the store grows again.
  EXPECT_NE(store.AddBlankImage(100, 100, 24), nullptr);
  EXPECT_GT(store.FileSize(), size);
}

// A picture's copy into the store looks at its stop after each band of rows. A stop leaves
// the store with the images it had and the slot free for the next image.
TEST_F(VirtualDIBList, AStoppedCopyStoresNothingAndFreesItsSlot) {
  // The look at which to stop and the number of looks expected in that run.
  struct Case {
    int stopAtLook;  // 0: never
    int looks;
  };
  // Three full bands and five more rows. The uninterrupted copy is expected to look three times,
  // so there is no look after the short last band.
  constexpr int kHeight = 3 * kRowsPerStopCheck + 5;
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{0, 3}}) {
    SCOPED_TRACE(c.stopAtLook);
    TRKVirtualDIBList store;
    TRKBitmap first, picture;
    Pattern(first, 8, 8);
    Pattern(picture, 8, kHeight);
    ASSERT_NE(store.AddRKBitmap(&first), nullptr);
    int looks = 0;
    // The count is raised before it is compared, so the first look is 1 and a stopAtLook of 0 does
    // not match.
    TRKVirtualImageInfo* image = store.AddRKBitmapUnlessStopped(&picture, [&] { return ++looks == c.stopAtLook; });
    EXPECT_EQ(looks, c.looks);
    if (c.stopAtLook == 0) {
      ASSERT_NE(image, nullptr);
      TRKBitmap back;
      store.CopyToRKBitmap(image, &back);
      EXPECT_EQ(model_test::Rows(back), model_test::Rows(picture));
      continue;
    }
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(store.GetImageCount(), 1);
    // The first image holds slot 0. The next one landing at 65536 shows that the stopped copy gave
    // its slot back.
    TRKVirtualImageInfo* next = store.AddBlankImage(8, kHeight, 24);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Offset, kSlot);
  }
}

// Room for three one-slot images is added to the single unit an empty store already has, giving
// four, and no image needs to be stored for it.
TEST_F(VirtualDIBList, PrepareSpaceGrowsTheFileAtOnce) {
  TRKVirtualDIBList store;
  store.PrepareSpaceFor(100, 100, 24, 3);
  EXPECT_EQ(store.FileSize(), 4 * kSlot);
}

TEST_F(VirtualDIBList, RenderDrawsTheImageOntoACanvas) {
  TRKVirtualDIBList store;
  TRKBitmap raster;
  Pattern(raster, 3, 3);
  TRKVirtualImageInfo* image = store.AddRKBitmap(&raster);
  TBitmap target;
  target.SetPixelFormat(pf24bit);
  target.SetSize(3, 3);
  HDRAWDIB hdd = DrawDibOpen();
  // A non-zero result means the image was drawn. The drawing handle belongs to the caller, who
  // opens it before and closes it after.
  EXPECT_NE(store.RenderTo(image, target.Canvas(), hdd, 0, 0, 3, 3, 0, 0, 3, 3), 0);
  DrawDibClose(hdd);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(target.ScanLine(y), raster.GetScanLine(y), 9), 0) << y;
}

TEST_F(VirtualDIBList, FreeBitsDeletesTheFile) {
  auto store = std::make_unique<TRKVirtualDIBList>();
  store->AddBlankImage(4, 4, 24);
  // The bitmap is left out on purpose: FreeBits has to cope with it and remove the file while the
  // store object still exists.
  store->GetBitmap(store->GetImage(0));
  store->FreeBits();
  EXPECT_EQ(store->GetImageCount(), 0);
  EXPECT_EQ(FilesLeft(), 0);
}

TEST(BitmapMapXCopy, OneBitBitmapExpandsIntoATwentyFourBitBuffer) {
  TBitmap b;
  b.SetPixelFormat(pf1bit);
  b.SetSize(4, 2);
  static_cast<std::uint8_t*>(b.ScanLine(0))[0] = 0x40;  // pixel 1 of the top row
  static_cast<std::uint8_t*>(b.ScanLine(1))[0] = 0x20;  // pixel 2 of the bottom row
  std::vector<std::uint8_t> buffer(2 * 12, 9);
  // Copies columns 1 and 2 of both rows to buffer column 1. The buffer starts as 9s, so the
  // untouched first and last pixels of each row show that nothing spills. Set bits expand to 255
  // in all three channels.
  ASSERT_TRUE(RKBitmapMapXCopy(buffer.data(), 12, 24, &b, 1, 0, 1, 0, 2, 2, kMapXCopyToBuffer));
  // Buffer row 0 is the rectangle's bottom row.
  const std::vector<std::uint8_t> want = {9, 9, 9, 0, 0, 0, 255, 255, 255, 9, 9, 9,
                                          9, 9, 9, 255, 255, 255, 0, 0, 0, 9, 9, 9};
  EXPECT_EQ(buffer, want);
}

// Neither offset is a whole byte, so bits have to be shifted across byte borders. Pixels 0, 2 and
// 3 move to 6, 8 and 9, which gives 0x02 and 0xC0.
TEST(BitmapMapXCopy, BitsLandAtTheirOffsetsBothWays) {
  TBitmap b;
  b.SetPixelFormat(pf1bit);
  b.SetSize(16, 1);
  std::memset(b.ScanLine(0), 0, 4);
  std::uint8_t buffer[4] = {0xB0, 0, 0, 0};  // pixels 0, 2 and 3
  ASSERT_TRUE(RKBitmapMapXCopy(buffer, 4, 1, &b, 0, 0, 6, 0, 4, 1, kMapXCopyToBitmap));
  EXPECT_EQ(static_cast<std::uint8_t*>(b.ScanLine(0))[0], 0x02);
  EXPECT_EQ(static_cast<std::uint8_t*>(b.ScanLine(0))[1], 0xC0);
  std::uint8_t back[4] = {};
  // The same bits go back to buffer column 3, as pixels 3, 5 and 6: 0x10 + 0x04 + 0x02 = 0x16.
  ASSERT_TRUE(RKBitmapMapXCopy(back, 4, 1, &b, 3, 0, 6, 0, 4, 1, kMapXCopyToBuffer));
  EXPECT_EQ(back[0], 0x16);
}

// In turn: columns past the right edge (2 + 3 > 4), rows past the bottom, an unknown direction, a
// height of zero, and a bitmap whose depth differs from the buffer's.
TEST(BitmapMapXCopy, RefusesWhatItCannotCopy) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(4, 4);
  std::uint8_t buffer[64] = {};
  EXPECT_FALSE(RKBitmapMapXCopy(buffer, 16, 24, &b, 0, 0, 2, 0, 3, 1, kMapXCopyToBuffer));
  EXPECT_FALSE(RKBitmapMapXCopy(buffer, 16, 24, &b, 0, 0, 0, 2, 1, 3, kMapXCopyToBitmap));
  EXPECT_FALSE(RKBitmapMapXCopy(buffer, 16, 24, &b, 0, 0, 0, 0, 1, 1, 2));
  EXPECT_FALSE(RKBitmapMapXCopy(buffer, 16, 24, &b, 0, 0, 0, 0, 1, 0, kMapXCopyToBitmap));
  b.SetPixelFormat(pf32bit);
  EXPECT_FALSE(RKBitmapMapXCopy(buffer, 16, 24, &b, 0, 0, 0, 0, 1, 1, kMapXCopyToBitmap));
}

}  // namespace
