#include "imaging/model/raster/RKBitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/Arith64.h"
#include "imaging/model/support/FreeMemory.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Dib.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

// Used when the system reports no available memory at all.
constexpr std::int32_t kFallbackMemoryThreshold = 0x2000000;
constexpr std::uint32_t kViewAlignmentMask = 0xFFFF;  // views start at multiples of 65536
constexpr std::uint8_t kOpaqueAlpha = 255;
// Pixel buffers from this size on ask for huge pages.
constexpr std::uint64_t kHugePagesFrom = 0x4000000;

// A fresh calloc block this large is untouched mapped memory. In pages of 2 MiB rather than
// 4 KiB, a raster of hundreds of megabytes is faulted in about three times faster, and given
// back at free in milliseconds rather than tenths of a second, which a loader that is
// stopped, and a view freed meanwhile, would wait for. Only a hint: where the system keeps
// huge pages off, nothing changes.
void AdviseHugePages(std::uint8_t* block, std::uint64_t size) {
  const auto pageMask = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + pageMask) & ~pageMask;
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~pageMask;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

TPixelFormat FrameworkFormatOf(TRKPixelFormat format) {
  switch (format) {
    case rk1g: return pf1bit;
    case rk8p:
    case rk8g: return pf8bit;
    case rk24RGB: return pf24bit;
    default: return pfDevice;
  }
}

}  // namespace

void TRKBitmap::FreeBuffer::operator()(std::uint8_t* p) const { std::free(p); }

TRKBitmap::TRKBitmap() {
  std::int32_t free = RKGetFreeMemory();
  MemoryThreshold = free == 0 ? kFallbackMemoryThreshold : free / 2;
}

TRKBitmap::TRKBitmap(TNoPixels, TRKLocation Location) : TRKBitmap() {
  isAlphaChannel_ = true;
  this->Location = Location == rkTBitmap ? rkMemory : Location;
}

TRKBitmap::TRKBitmap(std::int32_t Width, std::int32_t Height, TRKLocation Location)
    : TRKBitmap(TNoPixels{}, Location) {
  Allocate(Width, Height, rk8g);
  Fill(kOpaqueAlpha);
}

TRKBitmap::~TRKBitmap() { FreeImage(); }

std::int32_t TRKBitmap::RowLenOf(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  if (Width <= 0 || Height <= 0 || BitCount <= 0) return 0;
  std::int32_t rowLen = AddressableRowLength(Width, Height, BitCount);
  if (rowLen == 0) throw EOutOfMemory();
  return rowLen;
}

bool TRKBitmap::Storable() const { return Width > 0 && Height > 0 && PixelFormat != rknull; }

bool TRKBitmap::HasPixels() const {
  if (!Storable()) return false;
  switch (Location) {
    case rkMemory: return memory_ != nullptr;
    case rkFile: return mapped_->IsAllocated();
    case rkTBitmap: return rowTable_.size() == static_cast<std::size_t>(Height);
  }
  return false;
}

void TRKBitmap::Allocate(std::int32_t Width, std::int32_t Height, TRKPixelFormat PixelFormat) {
  // A value outside the enumeration has no row layout: storage sized for it would hold no
  // pixels, so the raster keeps what it has.
  if (PixelFormat >= kRKPixelFormatCount) throw ERangeError("Pixel format out of range");
  if (!Encapsulated) FreeImage();
  this->Width = Width;
  this->Height = Height;
  this->PixelFormat = PixelFormat;
  AllocateImage();
}

void TRKBitmap::AllocateImage() {
  if (!Storable()) return;
  try {
    AllocateStorage();
  } catch (...) {
    FreeImage();
    throw;
  }
}

void TRKBitmap::AllocateStorage() {
  if (Location == rkTBitmap) {
    ReshapeFrameworkBitmap();
    Full = false;
    return;
  }
  if (PixelFormat == rk8p) {
    palette_.assign(kPaletteEntries, TRGB{});
    paletteLength_ = kPaletteEntries;
  }
  bitCount_ = RKBitCountOf(PixelFormat);
  rowLen_ = RowLenOf(Width, Height, bitCount_);
  std::uint32_t sizeLow = 0;
  std::uint32_t sizeHigh = 0;
  RKMul64(static_cast<std::uint32_t>(rowLen_), static_cast<std::uint32_t>(Height), sizeLow, sizeHigh);
  auto threshold = static_cast<std::uint32_t>(MemoryThreshold);
  if (Location == rkFile && sizeHigh == 0 && sizeLow < threshold)
    Location = rkMemory;
  else if (Location == rkMemory && (sizeHigh != 0 || sizeLow > threshold))
    Location = rkFile;

  if (Location == rkFile) {
    if (mapped_->AllocateFile("", sizeLow, sizeHigh)) {
      offsetLow_.resize(Height);
      offsetHigh_.resize(Height);
      offsetRemainder_.resize(Height);
      for (std::int32_t r = 0; r < Height; ++r) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        RKMul64(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(rowLen_), low, high);
        offsetLow_[r] = low & ~kViewAlignmentMask;
        offsetHigh_[r] = high;
        offsetRemainder_[r] = low & kViewAlignmentMask;
      }
    } else {
      Location = rkMemory;
    }
  }
  if (Location == rkMemory) {
    // The whole 64-bit size: a buffer of only its low half would be overrun.
    std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    memory_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    if (!memory_) throw EOutOfMemory();
    if (size >= kHugePagesFrom) AdviseHugePages(memory_.get(), size);
  }
  Full = false;
}

// Shapes the framework bitmap (created when missing) for the current size and format.
// The framework bitmap has no 16-bit grey form, so rk16g becomes rk8g.
void TRKBitmap::ReshapeFrameworkBitmap() {
  if (PixelFormat == rk16g) PixelFormat = rk8g;
  if (FrameworkBitmap == nullptr) {
    FrameworkBitmap = new TBitmap;
    Encapsulated = false;
  }
  if (PixelFormat == rk8p) {
    palette_.resize(kPaletteEntries);
    paletteLength_ = kPaletteEntries;
  } else {
    palette_.clear();
    paletteLength_ = 0;
  }
  FrameworkBitmap->SetSize(1, 1);
  FrameworkBitmap->SetPixelFormat(FrameworkFormatOf(PixelFormat));
  FrameworkBitmap->SetSize(std::max(Width, 0), std::max(Height, 0));
  bitCount_ = RKBitCountOf(PixelFormat);
  rowLen_ = RowLenOf(Width, Height, bitCount_);
  BuildBitmapScanlines();
}

void TRKBitmap::FreeImage() {
  offsetLow_.clear();
  offsetHigh_.clear();
  offsetRemainder_.clear();
  alpha_.reset();
  palette_.clear();
  while (!held_.empty()) {
    mapped_->UnMap(held_.back().View);
    held_.pop_back();
  }
  mapped_->DeAllocate();
  memory_.reset();
  if (!Encapsulated) delete FrameworkBitmap;
  FrameworkBitmap = nullptr;
  FreeBitmapScanlines();
  Width = 0;
  Height = 0;
  rowLen_ = 0;
  bitCount_ = 0;
  paletteLength_ = 0;
  Full = false;
  Encapsulated = false;
}

void* TRKBitmap::MapRowView(std::int32_t Row) {
  if (!mapped_->IsAllocated() || static_cast<std::size_t>(Row) >= offsetLow_.size()) return nullptr;
  return mapped_->Map(offsetHigh_[Row], offsetLow_[Row], offsetRemainder_[Row] + static_cast<std::size_t>(rowLen_));
}

std::uint8_t* TRKBitmap::GetScanLine(std::int32_t Row) {
  if (Row < 0 || Row >= Height) return nullptr;
  switch (Location) {
    case rkMemory:
      if (!memory_) return nullptr;
      return memory_.get() + static_cast<std::size_t>(Height - 1 - Row) * static_cast<std::size_t>(rowLen_);
    case rkFile:
      // Through the file's reused windows: a view mapped per row costs more than the row's copy.
      return static_cast<std::uint8_t*>(
          mapped_->MapWindowed(static_cast<std::uint64_t>(Row) * static_cast<std::uint64_t>(rowLen_),
                               static_cast<std::size_t>(rowLen_)));
    case rkTBitmap:
      return static_cast<std::size_t>(Row) < rowTable_.size() ? rowTable_[Row] : nullptr;
  }
  return nullptr;
}

std::uint8_t* TRKBitmap::GetRow(std::int32_t Row) {
  if (Location != rkFile) return GetScanLine(Row);
  if (Row < 0 || Row >= Height) return nullptr;
  void* view = MapRowView(Row);
  if (view == nullptr) return nullptr;
  held_.push_back({Row, view});
  return static_cast<std::uint8_t*>(view) + offsetRemainder_[Row];
}

void TRKBitmap::FreeRow(std::int32_t Row) {
  if (Location != rkFile) return;
  auto found = std::find_if(held_.rbegin(), held_.rend(), [Row](const HeldView& h) { return h.Row == Row; });
  if (found == held_.rend()) return;
  mapped_->UnMap(found->View);
  held_.erase(std::next(found).base());
}

void TRKBitmap::EncapsulateTBitmap(TBitmap* Bitmap, bool FreeOld) {
  if (Bitmap != nullptr && Bitmap->PixelFormat() != pf1bit && Bitmap->PixelFormat() != pf24bit)
    throw Exception("Only 1-bit and 24-bit bitmaps can be encapsulated");
  // Taken as the caller's, the raster's own bitmap would be freed right here (FreeOld) or
  // never at all; kept out of FreeImage's reach, it stays the raster's.
  const bool ownBitmap = Bitmap != nullptr && Bitmap == FrameworkBitmap && !Encapsulated;
  if (ownBitmap) FrameworkBitmap = nullptr;
  if (FreeOld) FreeImage();
  if (Bitmap == nullptr) return;
  // A bitmap of our own that is being replaced would otherwise be lost.
  if (!Encapsulated && FrameworkBitmap != Bitmap) delete FrameworkBitmap;
  Width = Bitmap->Width();
  Height = Bitmap->Height();
  PixelFormat = Bitmap->PixelFormat() == pf1bit ? rk1g : rk24RGB;
  bitCount_ = RKBitCountOf(PixelFormat);
  rowLen_ = RowLenOf(Width, Height, bitCount_);
  Location = rkTBitmap;
  Encapsulated = !ownBitmap;
  FrameworkBitmap = Bitmap;
  BuildBitmapScanlines();
}

void TRKBitmap::BuildBitmapScanlines() {
  FreeBitmapScanlines();
  // A bitmap of width 0 keeps its height but has no rows to address.
  if (FrameworkBitmap == nullptr || FrameworkBitmap->Empty()) return;
  rowTable_.resize(FrameworkBitmap->Height());
  for (int r = 0; r < FrameworkBitmap->Height(); ++r)
    rowTable_[r] = static_cast<std::uint8_t*>(FrameworkBitmap->ScanLine(r));
}

void TRKBitmap::FreeBitmapScanlines() { rowTable_.clear(); }

void TRKBitmap::SwitchTo(TRKBitmap* Dest) {
  // Between a raster and its own alpha channel, the one would free or come to own the other.
  if (Dest == nullptr || Dest == this || Dest == alpha_.get() || Dest->alpha_.get() == this) return;
  Dest->FreeImage();
  Dest->Width = Width;
  Dest->Height = Height;
  Dest->bitCount_ = bitCount_;
  Dest->rowLen_ = rowLen_;
  Dest->PixelFormat = PixelFormat;
  Dest->palette_ = std::move(palette_);
  Dest->paletteLength_ = paletteLength_;
  Dest->alpha_ = std::move(alpha_);
  Dest->isAlphaChannel_ = isAlphaChannel_;
  Dest->memory_ = std::move(memory_);
  Dest->FrameworkBitmap = FrameworkBitmap;
  Dest->rowTable_ = std::move(rowTable_);
  Dest->Location = Location;
  Dest->Full = Full;
  Dest->Encapsulated = Encapsulated;
  Dest->offsetLow_ = std::move(offsetLow_);
  Dest->offsetHigh_ = std::move(offsetHigh_);
  Dest->offsetRemainder_ = std::move(offsetRemainder_);
  Dest->DefaultDitherMethod = DefaultDitherMethod;
  Dest->mapped_ = std::move(mapped_);
  Dest->held_ = std::move(held_);

  mapped_ = std::make_unique<TRKMemoryMapped>();
  held_.clear();
  palette_.clear();
  rowTable_.clear();
  offsetLow_.clear();
  offsetHigh_.clear();
  offsetRemainder_.clear();
  FrameworkBitmap = nullptr;
  Width = 0;
  Height = 0;
  bitCount_ = 0;
  rowLen_ = 0;
  paletteLength_ = 0;
  PixelFormat = rknull;
  Full = false;
  Encapsulated = false;
}

// Copies the first Bits bits of each of the first Rows rows; the rest of a partly copied
// last byte is cleared.
bool TRKBitmap::CopyRowsFrom(TRKBitmap& Source, std::int32_t Rows, std::int64_t Bits) {
  if (!HasPixels() || !Source.HasPixels()) return true;
  // The only format change on the way is rk16g into 8-bit framework storage.
  bool highBytes = Source.PixelFormat == rk16g && PixelFormat == rk8g;
  std::int32_t pixels = std::min(Width, Source.Width);
  auto bytes = static_cast<std::size_t>((Bits + 7) / 8);
  auto lastByteMask = static_cast<std::uint8_t>(0xFF00u >> (Bits % 8 == 0 ? 8 : Bits % 8));
  for (std::int32_t r = 0; r < Rows; ++r) {
    std::uint8_t* to = GetScanLine(r);
    const std::uint8_t* from = Source.GetScanLine(r);
    if (to == nullptr || from == nullptr) return false;
    if (highBytes) {
      for (std::int32_t x = 0; x < pixels; ++x) to[x] = from[2 * x + 1];
    } else if (bytes > 0) {
      std::memcpy(to, from, bytes);
      to[bytes - 1] &= lastByteMask;
    }
  }
  return true;
}

void TRKBitmap::CopyPaletteFrom(const TRKBitmap& Source) {
  std::int32_t count = std::min(paletteLength_, Source.paletteLength_);
  std::copy_n(Source.palette_.begin(), count, palette_.begin());
}

void TRKBitmap::Rebuild(const std::function<void(TRKBitmap& Old)>& Build) {
  TRKBitmap old;
  SwitchTo(&old);
  try {
    Build(old);
  } catch (...) {
    old.SwitchTo(this);
    throw;
  }
}

void TRKBitmap::SetLocation(TRKLocation NewLocation) {
  if (NewLocation == Location) return;
  Rebuild([&](TRKBitmap& old) {
    Location = NewLocation;
    Allocate(old.Width, old.Height, old.PixelFormat);
    if (!CopyRowsFrom(old, std::min(Height, old.Height), std::int64_t{8} * std::min(rowLen_, old.rowLen_)))
      throw EOutOfMemory();
    CopyPaletteFrom(old);
  });
  UpdateTBitmapPalette();
}

TCanvas* TRKBitmap::GetCanvas() {
  if (Location != rkTBitmap) SetLocation(rkTBitmap);
  // Made in the raster's format, so that a later size change gives rows the raster can read.
  if (FrameworkBitmap == nullptr) ReshapeFrameworkBitmap();
  return FrameworkBitmap->Canvas();
}

void TRKBitmap::UpdateTBitmapPalette() {
  if (Location != rkTBitmap || paletteLength_ < 1 || FrameworkBitmap == nullptr) return;
  std::vector<PALETTEENTRY> entries;
  for (std::int32_t i = 0; i < paletteLength_; ++i) entries.push_back({palette_[i].r, palette_[i].g, palette_[i].b, 0});
  FrameworkBitmap->SetPalette(entries);
}

TRKBitmap* TRKBitmap::GetAlphaChannel() {
  if (isAlphaChannel_) return nullptr;
  if (!alpha_) alpha_ = std::make_unique<TRKBitmap>(Width, Height, Location);
  return alpha_.get();
}

void TRKBitmap::RemoveAlphaChannel() {
  if (!isAlphaChannel_) alpha_.reset();
}

void TRKBitmap::SyncFull() {
  Full = true;
  if (!HasPixels()) return;
  for (std::int32_t r = 0; r < Height; ++r) {
    const std::uint8_t* row = GetScanLine(r);
    if (row == nullptr || !std::all_of(row, row + rowLen_, [](std::uint8_t b) { return b == kOpaqueAlpha; })) {
      Full = false;
      return;
    }
  }
}
