/*
 * Keeps each memory block as an object in a handle table, so a handle is looked up there before
 * its memory is touched. GlobalAlloc adds the block, GlobalLock hands out its raw pointer and
 * GlobalFree takes it out of the table.
 */
#include "platform/rtl/memory/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/rtl/core/HandleTable.h"

namespace {

class GlobalBlock : public handles::HandleObject {
 public:
  // A request for zero bytes still allocates one, while size stays 0. A failed allocation leaves
  // data null, which GlobalAlloc checks.
  explicit GlobalBlock(std::size_t bytes) : data(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]), size(bytes) {}
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size;
};

// Handle values of their own, apart from those of files and devices.

handles::HandleTable& Blocks() {
  static handles::HandleTable table(handles::kGlobalMemory);
  return table;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT Flags, std::size_t Bytes) {
  auto block = std::make_shared<GlobalBlock>(Bytes);
  if (!block->data) return nullptr;
  if (Flags & GMEM_ZEROINIT) std::memset(block->data.get(), 0, Bytes);
  return Blocks().Add(block);
}

void* GlobalLock(HGLOBAL Block) {
  auto block = Blocks().Get<GlobalBlock>(Block);
  return block ? block->data.get() : nullptr;
}

// No lock count is kept: the result only tells whether the handle is live.
BOOL GlobalUnlock(HGLOBAL Block) { return Blocks().Get<GlobalBlock>(Block) ? 1 : 0; }

std::size_t GlobalSize(HGLOBAL Block) {
  auto block = Blocks().Get<GlobalBlock>(Block);
  return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL Block) { return Blocks().Remove(Block) ? nullptr : Block; }
