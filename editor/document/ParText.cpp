#include "editor/document/ParText.h"

#include <cstddef>

namespace {

// The capacity sits just before the text; the header keeps the text aligned as new[] would.
constexpr std::size_t kParHeaderBytes = alignof(std::max_align_t);

}  // namespace

char* NewParText(std::int32_t capacity) {
  if (capacity < 1) return nullptr;
  auto* block = new char[kParHeaderBytes + static_cast<std::size_t>(capacity)];
  *reinterpret_cast<std::int32_t*>(block) = capacity;
  return block + kParHeaderBytes;
}

void FreeParText(char* text) {
  if (text != nullptr) delete[] (text - kParHeaderBytes);
}

std::int32_t ParTextCapacity(const char* text) {
  return text == nullptr ? 0 : *reinterpret_cast<const std::int32_t*>(text - kParHeaderBytes);
}
