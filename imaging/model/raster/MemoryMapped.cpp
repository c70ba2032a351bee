#include "imaging/model/raster/MemoryMapped.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/rtl/files/FileMapping.h"
#include "platform/rtl/files/TempFiles.h"

std::string DefTEMPPATH;

namespace {

constexpr DWORD kTempPathLimit = 250;
constexpr mode_t kOwnerReadWrite = 0600;

std::uint64_t FileOffsetOf(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// Sets the file's end with the space reserved (a file with holes would fail only later, at
// a write into a mapped view, when the disk is full). Only the new tail is reserved: the rest
// was reserved when the file reached its present size, and a picture store grows its file by
// one small slot at a time, so reserving from the start would walk the whole file each time.
bool SetFileEnd(int fd, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(INT64_MAX)) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  const auto end = static_cast<off_t>(size);
  if (end <= info.st_size) return ::ftruncate(fd, end) == 0;
  return ::posix_fallocate(fd, info.st_size, end - info.st_size) == 0;
}

std::uint64_t FileSize(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

TRKMemoryMapped::~TRKMemoryMapped() { DeAllocate(); }

bool TRKMemoryMapped::MakeTempName(std::string& name) const {
  std::string folder = DefTEMPPATH;
  if (folder.empty()) {
    char buffer[kTempPathLimit];
    DWORD length = GetTempPath(kTempPathLimit, buffer);
    if (length == 0 || length >= kTempPathLimit) return false;
    folder.assign(buffer, length);
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  char unique[MAX_PATH];
  if (GetTempFileName(folder.c_str(), kRKTempFilePrefix, 0, unique) == 0) return false;
  name = unique;
  return true;
}

bool TRKMemoryMapped::AllocateFile(const std::string& Name, DWORD SizeLow, DWORD SizeHigh) {
  if (IsAllocated()) DeAllocate();
  std::string name = Name;
  if (name.empty() && !MakeTempName(name)) return false;
  file_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kOwnerReadWrite);
  if (file_ < 0) {
    if (Name.empty()) ::unlink(name.c_str());
    return false;
  }
  fileName_ = name;
  named_ = !Name.empty() || ::unlink(name.c_str()) != 0;
  std::uint64_t size = FileOffsetOf(SizeHigh, SizeLow);
  if (SetFileEnd(file_, size) && FileSize(file_) == size)
    mapping_ = CreateFileMapping(file_, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  if (mapping_ != nullptr) return true;
  CloseAndDelete();
  return false;
}

bool TRKMemoryMapped::ReAllocateFile(DWORD SizeLow, DWORD SizeHigh) {
  if (!IsAllocated()) return false;
  // Windows reach only as far as the old size, and would keep the file from shrinking.
  ReleaseWindows();
  const std::uint64_t size = FileOffsetOf(SizeHigh, SizeLow), previous = FileSize(file_);
  // An empty file has no mapping object, so that size could never succeed.
  if (size == 0 || (!views_.empty() && size < previous)) return false;
  HANDLE resized = size < previous ? ShrinkFile(size) : GrowFile(size, previous);
  if (resized == nullptr) return false;
  CloseFileMapping(mapping_);
  mapping_ = resized;
  return true;
}

HANDLE TRKMemoryMapped::GrowFile(std::uint64_t size, std::uint64_t previous) {
  HANDLE resized = nullptr;
  if (SetFileEnd(file_, size) && FileSize(file_) == size)
    resized = CreateFileMapping(file_, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  // Cutting off the new tail, which nothing has written yet; should even that fail, the
  // longer file still holds everything the old mapping reaches.
  if (resized == nullptr) SetFileEnd(file_, previous);
  return resized;
}

HANDLE TRKMemoryMapped::ShrinkFile(std::uint64_t size) {
  // The mapping object first, so that a file that cannot take it is never cut.
  HANDLE resized = CreateFileMapping(file_, nullptr, PAGE_READWRITE, static_cast<DWORD>(size >> 32),
                                     static_cast<DWORD>(size), nullptr);
  if (resized != nullptr && !SetFileEnd(file_, size)) {
    CloseFileMapping(resized);
    resized = nullptr;
  }
  return resized;
}

bool TRKMemoryMapped::DeAllocate() {
  if (!IsAllocated()) return false;
  UnMapAll();
  CloseFileMapping(mapping_);
  mapping_ = nullptr;
  // This close is the file's last one (its views and mapping object are gone): for a large
  // file, giving its space back takes long enough to hold up the one who frees it.
  if (FileSize(file_) >= kBackgroundCloseBytes)
    CloseInBackground(file_);
  else
    ::close(file_);
  file_ = -1;
  const bool deleted = !named_ || ::unlink(fileName_.c_str()) == 0;
  fileName_.clear();
  named_ = false;
  return deleted;
}

void TRKMemoryMapped::CloseAndDelete() {
  if (mapping_ != nullptr) CloseFileMapping(mapping_);
  mapping_ = nullptr;
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  if (named_) ::unlink(fileName_.c_str());
  fileName_.clear();
  named_ = false;
}

void* TRKMemoryMapped::Map(DWORD OffsetHigh, DWORD OffsetLow, std::size_t Count) {
  if (!IsAllocated()) return nullptr;
  void* view = MapViewOfFile(mapping_, FILE_MAP_WRITE | FILE_MAP_READ, OffsetHigh, OffsetLow, Count);
  if (view != nullptr) views_.push_back(view);
  return view;
}

void TRKMemoryMapped::UnMap(void* View) {
  auto found = std::find(views_.begin(), views_.end(), View);
  if (found == views_.end()) return;
  views_.erase(found);
  UnmapViewOfFile(View);
}

void TRKMemoryMapped::UnMapAll() {
  windows_.clear();
  while (!views_.empty()) {
    UnmapViewOfFile(views_.back());
    views_.pop_back();
  }
}

void TRKMemoryMapped::ReleaseWindows() {
  for (const Window& w : windows_) UnMap(w.view);
  windows_.clear();
}

void* TRKMemoryMapped::MapWindowed(std::uint64_t Offset, std::size_t Count) {
  const std::uint64_t end = Offset + Count;
  auto hit = std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) {
    return Offset >= w.start && end <= w.start + w.length;
  });
  if (hit == windows_.end()) {
    if (!IsAllocated()) return nullptr;
    const std::uint64_t fileSize = FileSize(file_);
    if (end < Offset || end > fileSize) return nullptr;
    std::uint64_t start = Offset / kWindowSize * kWindowSize;
    std::uint64_t length = std::min(std::max(start + kWindowSize, end), fileSize) - start;
    if (windows_.size() == kWindowCount) {
      UnMap(windows_.front().view);
      windows_.erase(windows_.begin());
    }
    auto map = [&] { return static_cast<std::uint8_t*>(Map(HighDword(start), LowDword(start), length)); };
    std::uint8_t* view = map();
    if (view == nullptr) {
      // With little address space left, a view of just the request may still be had.
      start = Offset / kAllocationGranularity * kAllocationGranularity;
      length = end - start;
      view = map();
    }
    if (view == nullptr) return nullptr;
    windows_.push_back({start, length, view});
    hit = windows_.end() - 1;
  } else if (hit != windows_.end() - 1) {
    std::rotate(hit, hit + 1, windows_.end());
    hit = windows_.end() - 1;
  }
  return hit->view + (Offset - hit->start);
}

bool TRKMemoryMapped::CopyTo(TRKMemoryMapped& Dest, DWORD OffsetHigh, DWORD OffsetLow, std::uint64_t Count) {
  auto buffer = std::make_unique<std::uint8_t[]>(kCopyChunk);
  std::uint64_t offset = FileOffsetOf(OffsetHigh, OffsetLow);
  while (Count > 0) {
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(Count, kCopyChunk));
    auto high = static_cast<DWORD>(offset >> 32);
    auto low = static_cast<DWORD>(offset);
    void* from = Map(high, low, chunk);
    if (from == nullptr) return false;
    std::memcpy(buffer.get(), from, chunk);
    UnMap(from);
    void* to = Dest.Map(high, low, chunk);
    if (to == nullptr) return false;
    std::memcpy(to, buffer.get(), chunk);
    Dest.UnMap(to);
    offset += chunk;
    Count -= chunk;
  }
  return true;
}
