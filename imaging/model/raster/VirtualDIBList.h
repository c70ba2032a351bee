#pragma once
// The image store: many images as DIBs (header, two colours, bottom-up rows) in 64 KiB
// aligned slots of one growing temporary file, of which only a bounded number are mapped
// at a time. Images are handed out as framework bitmaps with reference counts.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/model/raster/MemoryMapped.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/DrawDib.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TCanvas;
class TRKBaseBitmap;
class TRKBitmap;

// The record of one image and the handle its callers keep.
struct TRKVirtualImageInfo {
  std::uint64_t Offset = 0;
  std::int32_t ImageSize = 0;  // 48 + Height x RowLen
  std::int32_t SlotSize = 0;   // a multiple of 65536
  std::uint8_t* View = nullptr;
  bool HandedOut = false;
  std::int32_t OriginalWidth = 0;
  std::int32_t OriginalHeight = 0;
};

struct TRKVirtualFreeBlock {
  std::uint64_t Offset;
  std::int32_t SlotSize;
};

struct TRKVirtualToReleaseBmp {
  TRKVirtualImageInfo* Image;
  std::unique_ptr<TBitmap> Bitmap;
  std::int32_t RefCount;
};

class TRKVirtualDIBList : public TObject {
 public:
  static constexpr std::int32_t kSlotAlignment = 65536;
  static constexpr std::int32_t kSlotHeaderBytes = sizeof(BITMAPINFO);

  TRKVirtualDIBList();
  ~TRKVirtualDIBList() override;
  TRKVirtualDIBList(const TRKVirtualDIBList&) = delete;
  TRKVirtualDIBList& operator=(const TRKVirtualDIBList&) = delete;

  // A new image with its header; null when the size has no pixels, does not fit a slot, or
  // the file cannot grow to hold it or be mapped where it does.
  TRKVirtualImageInfo* AddBlankImage(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  TRKVirtualImageInfo* AddRKBitmap(TRKBaseBitmap* Bitmap);
  // AddRKBitmap a band of rows at a time, looking at Stopped after each: a stop deletes the
  // image and gives null. A large picture's copy takes seconds.
  TRKVirtualImageInfo* AddRKBitmapUnlessStopped(TRKBaseBitmap* Bitmap, const std::function<bool()>& Stopped);
  // pf1bit and pf24bit bitmaps.
  TRKVirtualImageInfo* AddBitmap(TBitmap* Bitmap);
  // A rectangle of a pf1bit, pf8bit or pf24bit bitmap; null when it leaves the bitmap.
  TRKVirtualImageInfo* AddBitmapRect(TBitmap* Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                     std::int32_t Height);
  // Grows the file by Count slots of that image size at once; nothing for an image that
  // AddBlankImage would refuse by its size.
  void PrepareSpaceFor(std::int32_t Width, std::int32_t Height, std::int32_t BitCount, std::int32_t Count);
  // Frees the image's slot for reuse; a record not in the store does nothing.
  void Delete(TRKVirtualImageInfo* Image);

  std::int32_t GetImageCount() const { return static_cast<std::int32_t>(images_.size()); }
  // Null for an index outside 0 .. GetImageCount() - 1.
  TRKVirtualImageInfo* GetImage(std::int32_t Index) const {
    return Index >= 0 && Index < GetImageCount() ? images_[Index].get() : nullptr;
  }
  // Of a handed-out image its bitmap's; otherwise the slot header's (0 when unmappable).
  std::int32_t GetImageWidth(TRKVirtualImageInfo* Image);
  std::int32_t GetImageHeight(TRKVirtualImageInfo* Image);
  std::int32_t GetImageBitCount(TRKVirtualImageInfo* Image);
  std::int32_t GetImageOriginalWidth(TRKVirtualImageInfo* Image) const { return Image->OriginalWidth; }
  std::int32_t GetImageOriginalHeight(TRKVirtualImageInfo* Image) const { return Image->OriginalHeight; }
  void SetImageOriginalWidth(TRKVirtualImageInfo* Image, std::int32_t Value) { Image->OriginalWidth = Value; }
  void SetImageOriginalHeight(TRKVirtualImageInfo* Image, std::int32_t Value) { Image->OriginalHeight = Value; }
  // The first byte of the bottom row; null when the image cannot be mapped.
  std::uint8_t* GetImageBits(TRKVirtualImageInfo* Image);
  BITMAPINFO* GetImageInfoHeader(TRKVirtualImageInfo* Image);

  // The image as a framework bitmap, the same one while it is out; null when unmappable.
  TBitmap* GetBitmap(TRKVirtualImageInfo* Image);
  // Lowers the bitmap's count (CopyBack writes it into the image first) and frees it at 0;
  // a bitmap that is not handed out does nothing.
  void ReleaseBitmap(TBitmap* Bitmap, bool CopyBack);
  void ReleaseBitmapByImage(TRKVirtualImageInfo* Image, bool CopyBack);
  // pf1bit for a 1-bit image, pf24bit otherwise.
  void DirectCopyToBitmap(TRKVirtualImageInfo* Image, TBitmap* Bitmap);
  // rk1g for a 1-bit image, rk24RGB for a 24-bit one; other depths leave the raster alone.
  void CopyToRKBitmap(TRKVirtualImageInfo* Image, TRKBitmap* Raster);
  // A bitmap of another size or depth moves the image to a new slot.
  void CopyFromBitmap(TRKVirtualImageInfo* Image, TBitmap* Bitmap);
  // DrawDibDraw of the image's source rectangle; 0 when it cannot be mapped.
  BOOL RenderTo(TRKVirtualImageInfo* Image, TCanvas* Canvas, HDRAWDIB Hdd, int xDst, int yDst, int dxDst, int dyDst,
                int xSrc, int ySrc, int dxSrc, int dySrc);

  // The view cache: least recently used first.
  bool MapImage(TRKVirtualImageInfo* Image);
  void DiscardImage(TRKVirtualImageInfo* Image);
  void DiscardOne();
  void DiscardAll();
  bool ReAllocateBits();
  void FreeBits();
  void RemoveImageInfo(std::int32_t Index);
  std::int32_t BmpToReleaseIndexOf(TRKVirtualImageInfo* Image) const;

  std::uint64_t FileSize() const { return fileSize_; }
  std::uint64_t NextFreeOffset() const { return nextFree_; }
  std::int32_t MappedCount() const { return static_cast<std::int32_t>(mapped_.size()); }
  const std::vector<TRKVirtualImageInfo*>& MappedImages() const { return mapped_; }

  static constexpr std::int32_t kDefaultMappedImageLimit = 10;
  // Written by the owner (the thumbnail view sets its pictures' from its cache size, its
  // display copies' from the cells it shows).
  std::int32_t MappedImageLimit = kDefaultMappedImageLimit;

 private:
  bool AllocImage(TRKVirtualImageInfo* Image, std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  // False, with the file and its size as they were, when the file cannot grow by Bytes.
  bool GrowBy(std::uint64_t Bytes);
  std::int32_t IndexOf(const TRKVirtualImageInfo* Image) const;
  const BITMAPINFOHEADER* SlotHeader(TRKVirtualImageInfo* Image);
  TBitmap* HandedOutBitmap(TRKVirtualImageInfo* Image) const;

  TRKMemoryMapped file_;
  std::uint64_t fileSize_;
  std::vector<std::unique_ptr<TRKVirtualImageInfo>> images_;
  std::vector<TRKVirtualImageInfo*> mapped_;
  std::vector<TRKVirtualFreeBlock> freeBlocks_;
  std::uint64_t nextFree_ = 0;
  std::int64_t growthStep_;
  std::vector<TRKVirtualToReleaseBmp> toRelease_;
  std::int32_t lastSlotSize_ = 0;
  BITMAPINFO scratchHeader_{};
};
