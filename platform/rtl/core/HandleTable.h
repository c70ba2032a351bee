#pragma once
// Objects behind the handles of the platform layer: files, devices, serial ports, wave-output
// devices, service handles, global memory blocks, GDI objects and windows. A handle value is
// a slot number with the slot's generation and the table's kind, never an address: closing
// a handle moves its slot to the next generation, so a stale handle, or one forged or of
// another table, finds nothing and is refused instead of followed, even when its slot holds
// a new object by then.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace handles {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
};

// What CloseHandle closes: files, devices and serial ports.
class FileObject : public HandleObject {};

// The kinds of the layer's tables, listed once so that no two tables share a number.
enum TableKind : unsigned { kOpenHandles = 1, kGlobalMemory, kServiceHandles, kGdiObjects, kWindows };

class HandleTable {
 public:
  // `kind` (1..kMaxKind) is part of every handle value, keeping the values of different
  // tables apart.
  static constexpr unsigned kMaxKind = 255;
  explicit HandleTable(unsigned kind);

  // The new handle; null when the table is full.
  void* Add(std::shared_ptr<HandleObject> object);
  // The object behind a handle if it is of type T; null otherwise.
  template <typename T>
  std::shared_ptr<T> Get(const void* handle) const {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }
  // Runs `action` on the object behind a handle if it is of type T, holding the table's lock,
  // so that removing the object waits until the action is done; false when there is none.
  // The action must not call the table.
  template <typename T, typename Action>
  bool CallLocked(const void* handle, Action&& action) const {
    std::lock_guard lock(mutex_);
    const Slot* slot = SlotOf(reinterpret_cast<std::uintptr_t>(handle));
    T* object = slot ? dynamic_cast<T*>(slot->object.get()) : nullptr;
    if (!object) return false;
    action(*object);
    return true;
  }
  // Removes the object behind a handle if it is of type T; false when there is none.
  template <typename T = HandleObject>
  bool Remove(const void* handle) {
    return RemoveIf(handle, IsA<T>);
  }
  // Removes every object of type T.
  template <typename T>
  void RemoveAll() {
    RemoveAllIf(IsA<T>);
  }

 private:
  struct Slot {
    std::shared_ptr<HandleObject> object;
    std::uint32_t generation = 0;
  };

  template <typename T>
  static bool IsA(const HandleObject* object) {
    return dynamic_cast<const T*>(object) != nullptr;
  }
  std::shared_ptr<HandleObject> Find(const void* handle) const;
  // Empties a slot that holds an object and gives the object back; the lock is held.
  std::shared_ptr<HandleObject> EmptySlot(std::size_t index);
  void RemoveAllIf(bool (*accept)(const HandleObject*));
  bool RemoveIf(const void* handle, bool (*accept)(const HandleObject*));
  // The slot a handle value names now, or null.
  const Slot* SlotOf(std::uintptr_t value) const;
  std::uintptr_t ValueOf(std::size_t index) const;

  const unsigned kind_;
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> free_;
};

// The one table of open files, devices, serial ports and wave-output devices: CloseHandle
// and waveOutClose empty it, each refusing the other's kind.
HandleTable& OpenHandles();

}  // namespace handles
