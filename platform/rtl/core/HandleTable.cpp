#include "platform/rtl/core/HandleTable.h"

#include <cstdlib>
#include <stdexcept>

namespace handles {

namespace {

// value = kind << 54 | generation << 26 | slot << 2: the low bits stay clear, as in the
// system's handles, and no value comes near null or the invalid handle value (all ones).
constexpr unsigned kAlignBits = 2;
constexpr unsigned kSlotBits = 24;
constexpr unsigned kGenerationBits = 28;
constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
constexpr std::uintptr_t kGenerationMask = (std::uintptr_t{1} << kGenerationBits) - 1;
constexpr unsigned kGenerationShift = kAlignBits + kSlotBits;
constexpr unsigned kKindShift = kGenerationShift + kGenerationBits;
static_assert(sizeof(std::uintptr_t) * 8 >= kKindShift + 8, "handle values need 64 bits");

}  // namespace

HandleTable& OpenHandles() {
  // The table itself outlives the process's end, which driver threads may still be using.
  static HandleTable& table = []() -> HandleTable& {
    auto* created = new HandleTable(kOpenHandles);
    // A process's end closes the files, devices and serial ports it still holds, as the
    // platform does, so a serial port left keyed drops its modem lines.
    std::atexit([] { OpenHandles().RemoveAll<FileObject>(); });
    return *created;
  }();
  return table;
}

HandleTable::HandleTable(unsigned kind) : kind_(kind) {
  if (kind == 0 || kind > kMaxKind) throw std::invalid_argument("handle table kind out of range");
}

std::uintptr_t HandleTable::ValueOf(std::size_t index) const {
  return std::uintptr_t{kind_} << kKindShift | std::uintptr_t{slots_[index].generation} << kGenerationShift |
         std::uintptr_t{index} << kAlignBits;
}

void* HandleTable::Add(std::shared_ptr<HandleObject> object) {
  std::lock_guard lock(mutex_);
  std::size_t index = 0;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() > kSlotMask) return nullptr;
    index = slots_.size();
    slots_.emplace_back();
  }
  slots_[index].object = std::move(object);
  return reinterpret_cast<void*>(ValueOf(index));
}

const HandleTable::Slot* HandleTable::SlotOf(std::uintptr_t value) const {
  const std::size_t index = (value >> kAlignBits) & kSlotMask;
  if (index >= slots_.size() || value != ValueOf(index) || !slots_[index].object) return nullptr;
  return &slots_[index];
}

std::shared_ptr<HandleObject> HandleTable::Find(const void* handle) const {
  std::lock_guard lock(mutex_);
  const Slot* slot = SlotOf(reinterpret_cast<std::uintptr_t>(handle));
  return slot ? slot->object : nullptr;
}

std::shared_ptr<HandleObject> HandleTable::EmptySlot(std::size_t index) {
  Slot& slot = slots_[index];
  std::shared_ptr<HandleObject> closed = std::move(slot.object);
  // A slot whose generations are used up is retired, so that no value ever comes back.
  if (slot.generation < kGenerationMask) {
    ++slot.generation;
    free_.push_back(index);
  }
  return closed;
}

bool HandleTable::RemoveIf(const void* handle, bool (*accept)(const HandleObject*)) {
  std::shared_ptr<HandleObject> closed;  // destroyed after the lock is released
  {
    std::lock_guard lock(mutex_);
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    const Slot* found = SlotOf(value);
    if (!found || !accept(found->object.get())) return false;
    closed = EmptySlot((value >> kAlignBits) & kSlotMask);
  }
  return true;
}

void HandleTable::RemoveAllIf(bool (*accept)(const HandleObject*)) {
  std::vector<std::shared_ptr<HandleObject>> closed;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  for (std::size_t index = 0; index < slots_.size(); ++index) {
    if (slots_[index].object && accept(slots_[index].object.get())) closed.push_back(EmptySlot(index));
  }
}

}  // namespace handles
