#include "editor/document/ParText.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The capacity sits just before the text; the header keeps the text aligned as malloc would.
constexpr std::size_t kParHeaderBytes = alignof(std::max_align_t);

char* TextOf(void* block, std::int32_t capacity) {
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::int32_t*>(block) = capacity;
  return static_cast<char*>(block) + kParHeaderBytes;
}

}  // namespace

char* NewParText(std::int32_t capacity) {
  if (capacity < 1) return nullptr;
  return TextOf(std::malloc(kParHeaderBytes + static_cast<std::size_t>(capacity)), capacity);
}

char* ResizeParText(char* text, std::int32_t capacity) {
  if (text == nullptr) return NewParText(capacity);
  if (capacity < 1) {
    FreeParText(text);
    return nullptr;
  }
  // A large block is remapped rather than copied, so that neither growing nor shrinking a long
  // paragraph's buffer touches memory its text does not already fill.
  return TextOf(std::realloc(text - kParHeaderBytes, kParHeaderBytes + static_cast<std::size_t>(capacity)), capacity);
}

void FreeParText(char* text) {
  if (text != nullptr) std::free(text - kParHeaderBytes);
}

std::int32_t ParTextCapacity(const char* text) {
  return text == nullptr ? 0 : *reinterpret_cast<const std::int32_t*>(text - kParHeaderBytes);
}
