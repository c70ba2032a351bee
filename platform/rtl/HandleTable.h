#pragma once
// Objects behind the handles of the platform layer's files, devices and ports. Handle
// values are opaque numbers, never addresses, so a stale or forged handle is refused
// instead of followed.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace handles {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

class HandleTable {
 public:
  // firstValue keeps the handle values of different tables apart.
  explicit HandleTable(std::uintptr_t firstValue) : next_(firstValue) {}

  void* Add(std::shared_ptr<HandleObject> object);
  // The object behind a handle if it is of type T; null otherwise.
  template <typename T>
  std::shared_ptr<T> Get(const void* handle) const {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }
  // False when the handle is not in the table.
  bool Remove(const void* handle);

 private:
  std::shared_ptr<HandleObject> Find(const void* handle) const;

  mutable std::mutex mutex_;
  std::uintptr_t next_;
  std::map<std::uintptr_t, std::shared_ptr<HandleObject>> objects_;
};

// The one table of open files, devices and serial ports, which CloseHandle empties.
HandleTable& FileHandles();

}  // namespace handles
