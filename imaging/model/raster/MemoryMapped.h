#pragma once
// Temporary files mapped into memory piece by piece: the storage of large rasters.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"

// The folder in which rasters make their temporary files; the system's temporary folder
// when empty.
extern std::string DefTEMPPATH;

// Temporary files of rasters are named with this prefix.
constexpr const char* kRKTempFilePrefix = "rastek";

// The halves of a 64-bit size or offset, as the mapping functions below take them.
inline DWORD LowDword(std::uint64_t value) { return static_cast<DWORD>(value); }
inline DWORD HighDword(std::uint64_t value) { return static_cast<DWORD>(value >> 32); }

class TRKMemoryMapped : public TObject {
 public:
  TRKMemoryMapped() = default;
  ~TRKMemoryMapped() override;
  TRKMemoryMapped(const TRKMemoryMapped&) = delete;
  TRKMemoryMapped& operator=(const TRKMemoryMapped&) = delete;

  bool IsAllocated() const { return mapping_ != nullptr; }
  // The name the file was created under. A temporary file leaves its folder as soon as it
  // is open, so that a program killed while it holds one leaves nothing behind: its name
  // then no longer appears there, though the file lives on until it is released.
  const std::string& FileName() const { return fileName_; }

  // Creates the file (a new unique name in the temporary folder when Name is empty), gives
  // it the size with its space reserved, and maps it whole. False, with no file left
  // behind, when any step fails.
  bool AllocateFile(const std::string& Name, DWORD SizeLow, DWORD SizeHigh);
  // Gives the allocated file a new size and a new mapping object; views stay mapped, those
  // of MapWindowed excepted. False when not allocated, for a size of 0, when the size
  // cannot be reached, and when views are mapped and the file would shrink under them; a
  // failure keeps the file, its bytes, its mapping and its views as they were.
  bool ReAllocateFile(DWORD SizeLow, DWORD SizeHigh);
  // Unmaps every view, closes and deletes the file; the delete's result (false when not
  // allocated). A file of kBackgroundCloseBytes or more is closed, and its space given
  // back, on the thread of CloseInBackground (TempFiles.h), shortly after this returns.
  bool DeAllocate();
  static constexpr std::uint64_t kBackgroundCloseBytes = 0x4000000;

  // A read-write view of Count bytes at the offset (a multiple of 65536); null when the
  // system refuses.
  void* Map(DWORD OffsetHigh, DWORD OffsetLow, std::size_t Count);
  void UnMap(void* View);
  // Unmaps every view, the last mapped first.
  void UnMapAll();
  // Count bytes at any Offset, inside one of a few large views that the object keeps
  // mapped and reuses, so that a file walked row by row is mapped a window at
  // a time rather than a view per row. The pointer is valid until the next call (windows
  // are replaced least recently used first), ReAllocateFile, UnMapAll and DeAllocate; null
  // when the bytes lie outside the file or the system refuses a view.
  void* MapWindowed(std::uint64_t Offset, std::size_t Count);
  // Copies Count bytes to the same offsets of Dest's file in chunks of kCopyChunk bytes;
  // false when a view cannot be mapped. The offset must be a multiple of 65536.
  bool CopyTo(TRKMemoryMapped& Dest, DWORD OffsetHigh, DWORD OffsetLow, std::uint64_t Count);

  static constexpr std::size_t kCopyChunk = 0x100000;
  // Windows start at multiples of their size, which is a multiple of 65536; a request that
  // crosses the end of one gets a window stretched to its end. Large, so that a raster of
  // a few hundred megabytes stays mapped whole: every fresh mapping faults its pages in
  // again, which costs more than copying them.
  static constexpr std::uint64_t kWindowSize = 0x4000000;
  static constexpr std::size_t kWindowCount = 8;

 private:
  bool MakeTempName(std::string& name) const;
  // The file at the new size and a mapping object of it; null, with the file unchanged,
  // when either cannot be had.
  HANDLE GrowFile(std::uint64_t size, std::uint64_t previous);
  HANDLE ShrinkFile(std::uint64_t size);
  void CloseAndDelete();
  void ReleaseWindows();

  struct Window {
    std::uint64_t start;
    std::uint64_t length;
    std::uint8_t* view;
  };

  int file_ = -1;
  HANDLE mapping_ = nullptr;
  std::string fileName_;
  // The file still has its name in the folder, to be removed when it is released.
  bool named_ = false;
  std::vector<void*> views_;
  // The views of MapWindowed, also listed in views_; the most recently used last.
  std::vector<Window> windows_;
};
