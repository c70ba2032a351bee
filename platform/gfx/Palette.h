#pragma once
// Logical palettes of the platform's GDI: a copy of a caller's colour table that lives
// until DeleteObject frees it.

#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/rtl/core/WinTypes.h"

// The only palette version there is.
constexpr WORD kLogPaletteVersion = 0x300;

// A palette description: palNumEntries entries follow the header, the first in
// palPalEntry (callers allocate room for the rest).
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

class TLogicalPalette : public TGdiObject {
 public:
  explicit TLogicalPalette(std::vector<PALETTEENTRY> entries) : Entries(std::move(entries)) {}

  std::vector<PALETTEENTRY> Entries;
};
using HPALETTE = HGDIOBJ;

// A palette holding a copy of the description's entries; null for a null description,
// another version or no entries.
HPALETTE CreatePalette(const LOGPALETTE* description);

// Copies up to count entries from entry `start` on into entries and returns how many were
// copied; with entries null, returns the palette's number of entries. 0 for a null or
// deleted palette or a start past its end.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
