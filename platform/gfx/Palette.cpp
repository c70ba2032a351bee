#include "platform/gfx/Palette.h"

#include <algorithm>

HPALETTE CreatePalette(const LOGPALETTE* description) {
  if (description == nullptr || description->palVersion != kLogPaletteVersion || description->palNumEntries == 0)
    return nullptr;
  // Through a pointer, since the entries run past the declared one-element array.
  const PALETTEENTRY* first = description->palPalEntry;
  return new TLogicalPalette(std::vector<PALETTEENTRY>(first, first + description->palNumEntries));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  if (!IsLiveGdiObject(palette)) return 0;
  const auto size = static_cast<UINT>(palette->Entries.size());
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  const UINT copied = std::min(count, size - start);
  std::copy_n(palette->Entries.begin() + start, copied, entries);
  return copied;
}
