/*
 * Keeps many uncompressed bottom-up images in one memory-mapped file, each in its own aligned slot
 * that starts with its header, and maps just the slots in recent use. AllocImage finds or makes
 * room for an image and writes its header; the Add methods then fill in the rows, and Delete
 * returns the slot to the free blocks. Whatever touches pixels goes through MapImage first, which
 * may unmap other images, so a pointer into a view must not be kept across calls that map.
 * GetBitmap hands out a reference-counted bitmap copy, and changes to it reach the file when
 * ReleaseBitmap is told to copy back.
 */
#include "imaging/model/raster/VirtualDIBList.h"

#include <algorithm>
#include <cstring>

#include "imaging/model/raster/BitmapMapXCopy.h"
#include "imaging/model/raster/DrawDibWrappers.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

constexpr std::uint64_t kInitialFileSize = TRKVirtualDIBList::kSlotAlignment;

// The header of an image: bottom-up, uncompressed, black and white as its two colours.
void FillHeader(BITMAPINFO& info, std::int32_t width, std::int32_t height, std::int32_t bitCount) {
  // Zeroing everything first leaves colour 0 black; the positive height below is what marks the
  // rows as bottom-up.
  info = BITMAPINFO{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiColors[1] = RGBQUAD{kWhite8, kWhite8, kWhite8, 0};
}

std::int32_t BitCountOf(TBitmap* bitmap) { return BitmapBitsPerPixel(bitmap->PixelFormat()); }

// Works as a mask because the alignment is a power of two: adding it and clearing its bits rounds
// up, so 65,537 bytes become 131,072 while 65,536 stay as they are.
constexpr std::int64_t kAlignmentMask = TRKVirtualDIBList::kSlotAlignment - 1;
// Slot sizes are 32-bit, so the largest slot is the last whole 64 KiB below INT32_MAX.
constexpr std::int64_t kLargestSlot = INT32_MAX & ~kAlignmentMask;

struct SlotSizes {
  std::int32_t image;  // header and rows
  std::int32_t slot;   // 0 when the image has no pixels or does not fit the largest slot
};

// Checked before multiplying: rows of the widest images times their height pass 64 bits.
SlotSizes SlotSizesOf(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
  if (width <= 0 || height <= 0 || bitCount <= 0) return {0, 0};
  const std::int64_t rowLen = DibRowLength(width, bitCount);
  // Dividing the limit by the height, instead of multiplying, proves that rowLen * height plus the
  // header fits the largest slot before the product is formed.
  if (rowLen > (kLargestSlot - TRKVirtualDIBList::kSlotHeaderBytes) / height) return {0, 0};
  const std::int64_t image = rowLen * height + TRKVirtualDIBList::kSlotHeaderBytes;
  const std::int64_t slot = (image + kAlignmentMask) & ~kAlignmentMask;
  return {static_cast<std::int32_t>(image), static_cast<std::int32_t>(slot)};
}

}  // namespace

// No file exists yet, so ReAllocateBits takes its second branch and creates one of the initial
// size.
TRKVirtualDIBList::TRKVirtualDIBList() : fileSize_(kInitialFileSize), growthStep_(kSlotAlignment) { ReAllocateBits(); }

TRKVirtualDIBList::~TRKVirtualDIBList() { FreeBits(); }

// Compares addresses without dereferencing Image, so a null or already deleted record just yields
// -1.
std::int32_t TRKVirtualDIBList::IndexOf(const TRKVirtualImageInfo* Image) const {
  for (std::size_t i = 0; i < images_.size(); ++i)
    if (images_[i].get() == Image) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TRKVirtualDIBList::BmpToReleaseIndexOf(TRKVirtualImageInfo* Image) const {
  for (std::size_t i = 0; i < toRelease_.size(); ++i)
    if (toRelease_[i].Image == Image) return static_cast<std::int32_t>(i);
  return -1;
}

// The flag is tested before the search. AllocImage clears it when an image moves to a new slot,
// even if its bitmap is still held; the size getters then read the slot until GetBitmap sets the
// flag again.
TBitmap* TRKVirtualDIBList::HandedOutBitmap(TRKVirtualImageInfo* Image) const {
  if (!Image || !Image->HandedOut) return nullptr;
  const std::int32_t i = BmpToReleaseIndexOf(Image);
  return i < 0 ? nullptr : toRelease_[i].Bitmap.get();
}

// Keeps mapped_ in order of use, the least recently used image first. With a limit of 3 and A, B,
// C mapped, asking for A gives B, C, A, and mapping D then discards B. A limit of 0 still lets one
// image be mapped, since the loop ends when the list is empty.
bool TRKVirtualDIBList::MapImage(TRKVirtualImageInfo* Image) {
  if (!Image) return false;
  // An image has a view exactly when it is listed in mapped_, which is why the result of find can
  // be erased unchecked here and in DiscardImage.
  if (Image->View) {
    mapped_.erase(std::find(mapped_.begin(), mapped_.end(), Image));
    mapped_.push_back(Image);
    return true;
  }
  while (MappedCount() + 1 > MappedImageLimit && !mapped_.empty()) DiscardOne();
  void* view = file_.Map(HighDword(Image->Offset), LowDword(Image->Offset), static_cast<std::size_t>(Image->SlotSize));
  if (!view) return false;
  Image->View = static_cast<std::uint8_t*>(view);
  mapped_.push_back(Image);
  return true;
}

// Gives up the address range only: the pixels stay in the file and the next MapImage brings them
// back, possibly at another address.
void TRKVirtualDIBList::DiscardImage(TRKVirtualImageInfo* Image) {
  if (!Image || !Image->View) return;
  file_.UnMap(Image->View);
  mapped_.erase(std::find(mapped_.begin(), mapped_.end(), Image));
  Image->View = nullptr;
}

void TRKVirtualDIBList::DiscardOne() {
  if (!mapped_.empty()) DiscardImage(mapped_.front());
}

void TRKVirtualDIBList::DiscardAll() {
  while (!mapped_.empty()) DiscardImage(mapped_.front());
}

bool TRKVirtualDIBList::ReAllocateBits() {
  if (file_.IsAllocated()) {
    // The views mapped stay valid when the file grows: a store that grows by one slot for
    // each new thumbnail would otherwise map every thumbnail on screen again. It shrinks
    // only once its last image is gone, and with it every view. A file that failed to grow
    // is as it was, and so are the free blocks in it.
    if (!file_.ReAllocateFile(LowDword(fileSize_), HighDword(fileSize_))) return false;
    // Delete restarts nextFree_ at 0 once the list is empty, so blocks remembered from before
    // would describe space that is about to be handed out again.
    freeBlocks_.clear();
    return true;
  }
  // Starting a new file releases every record, and callers up the stack may still hold
  // one; records left without a file must be deleted first.
  if (!images_.empty()) return false;
  FreeBits();
  return file_.AllocateFile("", LowDword(fileSize_), HighDword(fileSize_));
}

// ReAllocateBits reads the wanted size from fileSize_, so the new size is stored before the call
// and put back if the file could not grow.
bool TRKVirtualDIBList::GrowBy(std::uint64_t Bytes) {
  const std::uint64_t previous = fileSize_;
  if (Bytes > UINT64_MAX - previous) return false;
  fileSize_ += Bytes;
  if (ReAllocateBits()) return true;
  fileSize_ = previous;
  return false;
}

// The images go first because removing one unmaps its view through file_, which must still be
// open. Bitmaps still handed out are freed without being written back.
void TRKVirtualDIBList::FreeBits() {
  while (!images_.empty()) RemoveImageInfo(0);
  mapped_.clear();
  freeBlocks_.clear();
  toRelease_.clear();
  file_.DeAllocate();
  nextFree_ = 0;
}

// toRelease_ and mapped_ hold plain pointers to the record, so both entries are removed before the
// record is destroyed. The slot is not returned to the free blocks here; Delete does that.
void TRKVirtualDIBList::RemoveImageInfo(std::int32_t Index) {
  if (Index < 0 || Index >= GetImageCount()) return;
  TRKVirtualImageInfo* image = images_[Index].get();
  if (const std::int32_t i = BmpToReleaseIndexOf(image); i >= 0) toRelease_.erase(toRelease_.begin() + i);
  DiscardImage(image);
  images_.erase(images_.begin() + Index);
}

// Gives Image a slot for the new size, maps it and writes the header; the rows are left to the
// caller. It serves new records and, through CopyFromBitmap, images whose size or depth has
// changed.
bool TRKVirtualDIBList::AllocImage(TRKVirtualImageInfo* Image, std::int32_t Width, std::int32_t Height,
                                   std::int32_t BitCount) {
  const SlotSizes sizes = SlotSizesOf(Width, Height, BitCount);
  const std::int32_t slot = sizes.slot;
  if (slot == 0) return false;

  // First fit: the earliest free block that is large enough is used before the file is extended.
  auto fit = std::find_if(freeBlocks_.begin(), freeBlocks_.end(), [&](const auto& b) { return b.SlotSize >= slot; });
  std::uint64_t offset;
  if (fit != freeBlocks_.end()) {
    offset = fit->Offset;
    freeBlocks_.erase(fit);
  } else {
    // Kept apart until the slot is certain, so that a failed growth changes nothing.
    const std::int64_t step = growthStep_ < slot ? std::int64_t{lastSlotSize_} + slot : growthStep_;
    // Slots are laid end to end from 0 and their sizes are multiples of the alignment, so each
    // offset is aligned too.
    const std::uint64_t end = nextFree_ + static_cast<std::uint64_t>(slot);
    if (end < nextFree_) return false;
    // The step is never smaller than the slot, so one growth is enough. With a step and last slot
    // of 65,536 and a new slot of 196,608, the file grows by 262,144, and that stays the step for
    // later slots up to that size.
    if (end > fileSize_ && !GrowBy(static_cast<std::uint64_t>(step))) return false;
    growthStep_ = step;
    lastSlotSize_ = slot;
    offset = nextFree_;
    nextFree_ = end;
  }
  // The view belongs to the old slot and must go before Offset changes. Doing it before the copy
  // below also means that restoring the copy cannot bring back a pointer to an unmapped view.
  DiscardImage(Image);
  const TRKVirtualImageInfo before = *Image;
  Image->Offset = offset;
  Image->ImageSize = sizes.image;
  Image->SlotSize = slot;
  Image->HandedOut = false;
  Image->OriginalWidth = Width;
  Image->OriginalHeight = Height;
  // A slot that cannot be mapped (no address space left for it) could never hold the
  // image: it goes back to the free ones and the image stays as it was.
  if (!MapImage(Image)) {
    *Image = before;
    freeBlocks_.push_back(TRKVirtualFreeBlock{offset, slot});
    return false;
  }
  BITMAPINFO header;
  FillHeader(header, Width, Height, BitCount);
  // From here on the slot describes itself: the getters and copy methods take width, height and
  // depth from this header, not from the record.
  std::memcpy(Image->View, &header, sizeof header);
  return true;
}

TRKVirtualImageInfo* TRKVirtualDIBList::AddBlankImage(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  auto image = std::make_unique<TRKVirtualImageInfo>();
  if (!AllocImage(image.get(), Width, Height, BitCount)) {
    DiscardImage(image.get());
    return nullptr;
  }
  // The record joins the list only once it has a slot. The list holds pointers, so the address
  // returned stays valid while the list grows.
  images_.push_back(std::move(image));
  return images_.back().get();
}

TRKVirtualImageInfo* TRKVirtualDIBList::AddRKBitmap(TRKBaseBitmap* Bitmap) {
  return AddRKBitmapUnlessStopped(Bitmap, [] { return false; });
}

// Copies the raster row by row and asks Stopped at the end of each band. Stopped runs while out
// points into the view, so it must not cause this image to be unmapped.
TRKVirtualImageInfo* TRKVirtualDIBList::AddRKBitmapUnlessStopped(TRKBaseBitmap* Bitmap,
                                                                 const std::function<bool()>& Stopped) {
  if (!Bitmap) return nullptr;
  const std::int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight(), rowLen = Bitmap->GetRowLen();
  TRKVirtualImageInfo* image = AddBlankImage(w, h, Bitmap->GetBitCount());
  if (!image || !MapImage(image)) return image;
  std::uint8_t* out = image->View + kSlotHeaderBytes;
  for (std::int32_t k = 0; k < h; ++k, out += rowLen) {
    // The slot runs bottom-up: for a height of 3, raster rows 2, 1, 0 are written in that order.
    // The raster's row length is also the step through the slot, so it must equal the DibRowLength
    // the slot was sized with.
    std::memcpy(out, Bitmap->GetScanLine(h - 1 - k), rowLen);
    if (EndsStopBand(k) && Stopped()) {
      // Removes the half-filled image and frees its slot, so a stopped copy leaves nothing in the
      // list.
      Delete(image);
      return nullptr;
    }
  }
  return image;
}

TRKVirtualImageInfo* TRKVirtualDIBList::AddBitmap(TBitmap* Bitmap) {
  // 8-bit bitmaps are refused here but accepted by AddBitmapRect.
  if (!Bitmap || (Bitmap->PixelFormat() != pf1bit && Bitmap->PixelFormat() != pf24bit)) return nullptr;
  TRKBitmap raster;
  raster.EncapsulateTBitmap(Bitmap, false);
  return AddRKBitmap(&raster);
}

TRKVirtualImageInfo* TRKVirtualDIBList::AddBitmapRect(TBitmap* Bitmap, std::int32_t X, std::int32_t Y,
                                                      std::int32_t Width, std::int32_t Height) {
  // The sums are formed in 64 bits because X and Width of 2,000,000,000 each would overflow 32
  // bits and could slip past the check.
  if (!Bitmap || X < 0 || Y < 0 || Width <= 0 || Height <= 0 || std::int64_t{X} + Width > Bitmap->Width() ||
      std::int64_t{Y} + Height > Bitmap->Height())
    return nullptr;
  const std::int32_t bitCount = BitCountOf(Bitmap);
  if (bitCount != 1 && bitCount != 8 && bitCount != 24) return nullptr;
  TRKVirtualImageInfo* image = AddBlankImage(Width, Height, bitCount);
  if (!image || !MapImage(image)) return image;
  RKBitmapMapXCopy(image->View + kSlotHeaderBytes, static_cast<std::uint32_t>(DibRowLength(Width, bitCount)),
                   static_cast<std::uint32_t>(bitCount), Bitmap, 0, 0, static_cast<std::uint32_t>(X),
                   static_cast<std::uint32_t>(Y), static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height),
                   kMapXCopyToBuffer);
  return image;
}

// Grows the file once for Count images of one size, so that adding them needs no growth each time;
// 100 slots of 65,536 bytes add 6,553,600. The space is only reserved: nextFree_ does not move,
// and after a failure AllocImage still tries to grow the file itself.
void TRKVirtualDIBList::PrepareSpaceFor(std::int32_t Width, std::int32_t Height, std::int32_t BitCount,
                                        std::int32_t Count) {
  const auto slotBytes = static_cast<std::uint64_t>(SlotSizesOf(Width, Height, BitCount).slot);
  if (slotBytes == 0 || Count <= 0) return;
  // Slots of at most 2 GiB times a 32-bit count stay within 64 bits.
  GrowBy(slotBytes * static_cast<std::uint64_t>(Count));
}

void TRKVirtualDIBList::Delete(TRKVirtualImageInfo* Image) {
  const std::int32_t index = IndexOf(Image);
  if (index < 0) return;
  // Noted before RemoveImageInfo, which destroys the record that holds the offset and size.
  freeBlocks_.push_back(TRKVirtualFreeBlock{Image->Offset, Image->SlotSize});
  RemoveImageInfo(index);
  // With the last image gone no view is left, so the file can be cut back to one growth step,
  // enough for another image of the latest slot size.
  if (images_.empty()) {
    fileSize_ = static_cast<std::uint64_t>(growthStep_);
    nextFree_ = 0;
    ReAllocateBits();
  }
}

const BITMAPINFOHEADER* TRKVirtualDIBList::SlotHeader(TRKVirtualImageInfo* Image) {
  if (!MapImage(Image)) return nullptr;
  return reinterpret_cast<const BITMAPINFOHEADER*>(Image->View);
}

// A handed-out bitmap takes precedence because its holder may have resized it, while the slot
// learns of that only on copying back. An image that cannot be mapped reports 0, as in the two
// getters below.
std::int32_t TRKVirtualDIBList::GetImageWidth(TRKVirtualImageInfo* Image) {
  if (TBitmap* b = HandedOutBitmap(Image)) return b->Width();
  const BITMAPINFOHEADER* h = SlotHeader(Image);
  return h ? h->biWidth : 0;
}

std::int32_t TRKVirtualDIBList::GetImageHeight(TRKVirtualImageInfo* Image) {
  if (TBitmap* b = HandedOutBitmap(Image)) return b->Height();
  const BITMAPINFOHEADER* h = SlotHeader(Image);
  return h ? h->biHeight : 0;
}

std::int32_t TRKVirtualDIBList::GetImageBitCount(TRKVirtualImageInfo* Image) {
  if (TBitmap* b = HandedOutBitmap(Image)) return BitCountOf(b);
  const BITMAPINFOHEADER* h = SlotHeader(Image);
  return h ? h->biBitCount : 0;
}

std::uint8_t* TRKVirtualDIBList::GetImageBits(TRKVirtualImageInfo* Image) {
  if (Image && Image->HandedOut) {
    TBitmap* b = HandedOutBitmap(Image);
    // The last scan line is the lowest address of a bottom-up bitmap, so both branches return the
    // bottom row first.
    return b ? static_cast<std::uint8_t*>(b->ScanLine(b->Height() - 1)) : nullptr;
  }
  return MapImage(Image) ? Image->View + kSlotHeaderBytes : nullptr;
}

BITMAPINFO* TRKVirtualDIBList::GetImageInfoHeader(TRKVirtualImageInfo* Image) {
  if (TBitmap* b = HandedOutBitmap(Image)) {
    // One scratch header serves all handed-out images, so the next such call overwrites what an
    // earlier one returned.
    FillHeader(scratchHeader_, b->Width(), b->Height(), BitCountOf(b));
    return &scratchHeader_;
  }
  return MapImage(Image) ? reinterpret_cast<BITMAPINFO*>(Image->View) : nullptr;
}

// Repeated calls for an image return the same bitmap and raise its count, so each call needs its
// own ReleaseBitmap.
TBitmap* TRKVirtualDIBList::GetBitmap(TRKVirtualImageInfo* Image) {
  if (!MapImage(Image)) return nullptr;
  if (const std::int32_t i = BmpToReleaseIndexOf(Image); i >= 0) {
    ++toRelease_[i].RefCount;
    Image->HandedOut = true;
    return toRelease_[i].Bitmap.get();
  }
  auto bitmap = std::make_unique<TBitmap>();
  DirectCopyToBitmap(Image, bitmap.get());
  toRelease_.push_back(TRKVirtualToReleaseBmp{Image, std::move(bitmap), 1});
  Image->HandedOut = true;
  return toRelease_.back().Bitmap.get();
}

void TRKVirtualDIBList::ReleaseBitmap(TBitmap* Bitmap, bool CopyBack) {
  if (!Bitmap) return;
  auto entry = std::find_if(toRelease_.begin(), toRelease_.end(), [&](const auto& e) { return e.Bitmap.get() == Bitmap; });
  if (entry == toRelease_.end()) return;
  TRKVirtualImageInfo* image = entry->Image;
  --entry->RefCount;
  // Copying back happens on any release that asks for it, even while others still hold the bitmap,
  // and must precede the erase below, which frees the bitmap.
  if (CopyBack) CopyFromBitmap(image, Bitmap);
  if (entry->RefCount <= 0) {
    image->HandedOut = false;
    toRelease_.erase(entry);
  }
}

void TRKVirtualDIBList::ReleaseBitmapByImage(TRKVirtualImageInfo* Image, bool CopyBack) {
  const std::int32_t i = BmpToReleaseIndexOf(Image);
  if (i >= 0) ReleaseBitmap(toRelease_[i].Bitmap.get(), CopyBack);
}

void TRKVirtualDIBList::DirectCopyToBitmap(TRKVirtualImageInfo* Image, TBitmap* Bitmap) {
  if (!Bitmap || !MapImage(Image)) return;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Image->View);
  const TPixelFormat format = h->biBitCount == 1 ? pf1bit : pf24bit;
  if (Bitmap->PixelFormat() != format || Bitmap->Width() != h->biWidth || Bitmap->Height() != h->biHeight) {
    // The old pixels are about to be overwritten, so shrinking to one pixel first leaves the
    // format change next to nothing to convert.
    Bitmap->SetSize(1, 1);
    Bitmap->SetPixelFormat(format);
    Bitmap->SetSize(h->biWidth, h->biHeight);
  }
  const std::int64_t rowLen = DibRowLength(h->biWidth, h->biBitCount);
  // Images of other depths fill as much of each row as both have.
  const auto bytes = static_cast<std::size_t>(std::min(rowLen, DibRowLength(h->biWidth, BitCountOf(Bitmap))));
  const std::uint8_t* row = Image->View + kSlotHeaderBytes;
  for (std::int32_t k = 0; k < h->biHeight; ++k, row += rowLen)
    std::memcpy(Bitmap->ScanLine(h->biHeight - 1 - k), row, bytes);
}

void TRKVirtualDIBList::CopyToRKBitmap(TRKVirtualImageInfo* Image, TRKBitmap* Raster) {
  if (!Raster || !MapImage(Image)) return;
  if (TBitmap* b = HandedOutBitmap(Image)) {
    Raster->CopyFromTBitmap(b);
    return;
  }
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Image->View);
  if (h->biBitCount != 1 && h->biBitCount != 24) return;
  // Taken out of the header now because h points into the view, which allocating the raster may
  // unmap.
  const std::int32_t width = h->biWidth, height = h->biHeight, bitCount = h->biBitCount;
  Raster->Allocate(width, height, bitCount == 1 ? rk1g : rk24RGB);
  // The raster's allocation may have unmapped the image.
  if (!MapImage(Image)) return;
  const std::int64_t rowLen = DibRowLength(width, bitCount);
  const std::uint8_t* row = Image->View + kSlotHeaderBytes;
  for (std::int32_t k = 0; k < height; ++k, row += rowLen) {
    // Each row fetched with GetRow is given back with FreeRow before the next one is taken.
    std::memcpy(Raster->GetRow(height - 1 - k), row, static_cast<std::size_t>(rowLen));
    Raster->FreeRow(height - 1 - k);
  }
}

void TRKVirtualDIBList::CopyFromBitmap(TRKVirtualImageInfo* Image, TBitmap* Bitmap) {
  if (!Bitmap || !MapImage(Image)) return;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Image->View);
  const std::int32_t width = Bitmap->Width(), height = Bitmap->Height(), bitCount = BitCountOf(Bitmap);
  // A new size or depth needs a new slot. If none can be had, the image keeps its old slot and
  // pixels. After AllocImage h no longer points to a mapped header, so the code below uses the
  // bitmap's own sizes.
  if (width != h->biWidth || height != h->biHeight || bitCount != h->biBitCount) {
    if (!AllocImage(Image, width, height, bitCount)) return;
  }
  if (!MapImage(Image)) return;
  const std::int64_t rowLen = DibRowLength(width, bitCount);
  std::uint8_t* row = Image->View + kSlotHeaderBytes;
  for (std::int32_t k = 0; k < height; ++k, row += rowLen)
    std::memcpy(row, Bitmap->ScanLine(height - 1 - k), static_cast<std::size_t>(rowLen));
}

// Draws from the slot even while a bitmap is handed out, so changes to that bitmap show only after
// they are copied back. Returns 0 without a canvas or when the image cannot be mapped.
BOOL TRKVirtualDIBList::RenderTo(TRKVirtualImageInfo* Image, TCanvas* Canvas, HDRAWDIB Hdd, int xDst, int yDst,
                                 int dxDst, int dyDst, int xSrc, int ySrc, int dxSrc, int dySrc) {
  if (!Canvas || !MapImage(Image)) return 0;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(Image->View);
  return RKDrawDibDraw(Hdd, Canvas->Handle(), xDst, yDst, dxDst, dyDst, h, Image->View + kSlotHeaderBytes, xSrc, ySrc,
                       dxSrc, dySrc, 0);
}
