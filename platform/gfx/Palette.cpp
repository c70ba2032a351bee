/*
 * Copies a caller's colour table into a heap object reached through its handle, and reads entries
 * back by that handle.
 */
#include "platform/gfx/Palette.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/LiveObjects.h"

HPALETTE CreatePalette(const LOGPALETTE* description) {
  if (description == nullptr || description->palVersion != kLogPaletteVersion || description->palNumEntries == 0)
    return nullptr;
  // Through a pointer, since the entries run past the declared one-element array.
  const PALETTEENTRY* first = description->palPalEntry;
  auto palette = std::make_unique<TLogicalPalette>(std::vector<PALETTEENTRY>(first, first + description->palNumEntries));
  // Ownership is released only once a handle exists; otherwise the unique_ptr frees the object.
  return palette->Handle() ? palette.release()->Handle() : nullptr;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const TLogicalPalette* live = GdiHandles().Get<TLogicalPalette>(palette);
  if (!live) return 0;
  const auto size = static_cast<UINT>(live->Entries.size());
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction cannot wrap: 16 entries, start 10 and count 20
  // copy 6.
  const UINT copied = std::min(count, size - start);
  std::copy_n(live->Entries.begin() + start, copied, entries);
  return copied;
}
