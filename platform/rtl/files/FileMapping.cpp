/*
 * Offers Win32-shaped file mappings on top of mmap. CreateFileMapping checks the request against
 * the file and registers a MappingObject; MapViewOfFile looks that up by handle and registers the
 * view it maps; the two closing calls remove their entry. One mutex guards both maps, and mappings
 * and views can be released in either order.
 */
#include "platform/rtl/files/FileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct MappingObject {
  // A duplicate owned by this object, so the caller may close its own descriptor while the mapping
  // lives.
  int fd = -1;
  std::uint64_t size = 0;
  DWORD protect = 0;
  ~MappingObject() {
    if (fd >= 0) ::close(fd);
  }
};

// Live mappings and views, so that a stale or foreign pointer is refused, not followed.
struct Registry {
  std::mutex mutex;
  std::map<const void*, std::unique_ptr<MappingObject>> mappings;
  // Length of each view by its start address, since munmap needs a length that UnmapViewOfFile is
  // not given.
  std::map<const void*, std::size_t> views;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Join(1, 0) is 4294967296; the cast comes before the shift because a 32-bit value cannot be
// shifted by 32.
std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

}  // namespace

HANDLE CreateFileMapping(int file, void* attributes, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                         const char* name) {
  if (attributes != nullptr || name != nullptr) return nullptr;
  if (protect != PAGE_READONLY && protect != PAGE_READWRITE) return nullptr;
  struct stat info {};
  if (::fstat(file, &info) != 0) return nullptr;
  auto fileSize = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t size = Join(maximumSizeHigh, maximumSizeLow);
  if (size == 0) size = fileSize;
  // A maximum size of 0 means the file's present size. The file is never extended, so a larger
  // size is refused, and so is an empty file.
  if (size == 0 || size > fileSize) return nullptr;
  auto object = std::make_unique<MappingObject>();
  object->fd = ::dup(file);
  if (object->fd < 0) return nullptr;
  object->size = size;
  object->protect = protect;
  // Taken before the move below, which leaves object null.
  HANDLE handle = object.get();
  std::lock_guard lock(registry().mutex);
  registry().mappings.emplace(handle, std::move(object));
  return handle;
}

BOOL CloseFileMapping(HANDLE mapping) {
  std::lock_guard lock(registry().mutex);
  // Erasing destroys the object and closes its descriptor; views already mapped stay valid, as
  // mmap does not need the descriptor afterwards.
  return registry().mappings.erase(mapping) == 1;
}

void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                    std::size_t bytes) {
  std::lock_guard lock(registry().mutex);
  auto found = registry().mappings.find(mapping);
  if (found == registry().mappings.end()) return nullptr;
  const MappingObject& object = *found->second;
  std::uint64_t offset = Join(fileOffsetHigh, fileOffsetLow);
  // Keeping offset below the size also keeps the subtractions below from wrapping around.
  if (offset % kAllocationGranularity != 0 || offset >= object.size) return nullptr;
  // Zero maps the rest: with size 100000 and offset 65536 it becomes 34464.
  if (bytes == 0) bytes = static_cast<std::size_t>(object.size - offset);
  if (bytes > object.size - offset) return nullptr;
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  if (write && object.protect != PAGE_READWRITE) return nullptr;
  int prot = PROT_READ | (write ? PROT_WRITE : 0);
  void* view = ::mmap(nullptr, bytes, prot, MAP_SHARED, object.fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) return nullptr;
  registry().views.emplace(view, bytes);
  return view;
}

BOOL UnmapViewOfFile(const void* baseAddress) {
  std::lock_guard lock(registry().mutex);
  // Only the exact address MapViewOfFile returned is found; a pointer into the middle of a view
  // gives false.
  auto found = registry().views.find(baseAddress);
  if (found == registry().views.end()) return false;
  ::munmap(const_cast<void*>(baseAddress), found->second);
  registry().views.erase(found);
  return true;
}
