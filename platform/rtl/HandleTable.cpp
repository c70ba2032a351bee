#include "platform/rtl/HandleTable.h"

namespace handles {

namespace {
// Steps of 4 keep the values aligned like the system's handles and well away from the
// invalid handle value.
constexpr std::uintptr_t kHandleStep = 4;
constexpr std::uintptr_t kFirstFileHandle = 0x1000;
}  // namespace

HandleTable& FileHandles() {
  static HandleTable table(kFirstFileHandle);
  return table;
}

void* HandleTable::Add(std::shared_ptr<HandleObject> object) {
  std::lock_guard lock(mutex_);
  const std::uintptr_t value = next_;
  next_ += kHandleStep;
  objects_.emplace(value, std::move(object));
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<HandleObject> HandleTable::Find(const void* handle) const {
  std::lock_guard lock(mutex_);
  const auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == objects_.end() ? nullptr : it->second;
}

bool HandleTable::Remove(const void* handle) {
  std::lock_guard lock(mutex_);
  return objects_.erase(reinterpret_cast<std::uintptr_t>(handle)) > 0;
}

}  // namespace handles
