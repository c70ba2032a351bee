// Logical palettes: creation from a description, reading entries back, freeing.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/Gdi.h"
#include "platform/gfx/Palette.h"

namespace {

bool Equal(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue && a.peFlags == b.peFlags;
}

// A description of `entries`, laid out as callers do: the header followed by all entries.
class Description {
 public:
  // The storage starts zeroed and has room for the header and all entries; an empty list leaves a
  // header that counts 0 entries.
  explicit Description(const std::vector<PALETTEENTRY>& entries, WORD version = kLogPaletteVersion)
      : storage_(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY)) {
    auto* log = reinterpret_cast<LOGPALETTE*>(storage_.data());
    log->palVersion = version;
    log->palNumEntries = static_cast<WORD>(entries.size());
    // Entries are written through a pointer because they run on past the array declared in the
    // struct, into the rest of the storage.
    PALETTEENTRY* to = log->palPalEntry;
    for (std::size_t i = 0; i < entries.size(); ++i) to[i] = entries[i];
  }
  // The pointer is good only while this object lives.
  const LOGPALETTE* Get() const { return reinterpret_cast<const LOGPALETTE*>(storage_.data()); }

 private:
  std::vector<std::uint8_t> storage_;
};

const std::vector<PALETTEENTRY> kThree = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};

TEST(Palette, KeepsACopyOfEveryEntry) {
  HPALETTE palette = nullptr;
  {
    // The description is gone before the palette is read, so the entries must have been copied.
    Description d(kThree);
    palette = CreatePalette(d.Get());
  }
  ASSERT_NE(palette, nullptr);
  // With no buffer and a count of 0, the call returns the number of entries in the palette.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  PALETTEENTRY out[4] = {};
  // Asks for one more than there are; the result counts the entries delivered.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 4, out), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Equal(out[i], kThree[i])) << i;
  EXPECT_TRUE(DeleteObject(palette));
}

TEST(Palette, ReadsFromAStartAndStopsAtTheEnd) {
  Description d(kThree);
  HPALETTE palette = CreatePalette(d.Get());
  PALETTEENTRY out[3] = {};
  // Three entries from index 1 would pass the end, so only indices 1 and 2 are delivered. A start
  // of 3, just past the last entry, gives 0.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 3, out), 2u);
  EXPECT_TRUE(Equal(out[0], kThree[1]));
  EXPECT_TRUE(Equal(out[1], kThree[2]));
  EXPECT_EQ(GetPaletteEntries(palette, 2, 1, out), 1u);
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, out), 0u);
  EXPECT_EQ(GetPaletteEntries(nullptr, 0, 1, out), 0u);
  DeleteObject(palette);
}

TEST(Palette, RefusesDescriptionsItCannotHold) {
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  // Each temporary description lives until the end of the full expression, so its pointer is still
  // valid during the call.
  EXPECT_EQ(CreatePalette(Description({}).Get()), nullptr);
  EXPECT_EQ(CreatePalette(Description(kThree, 0x200).Get()), nullptr);
}

TEST(Palette, FreedPaletteIsRefused) {
  HPALETTE palette = CreatePalette(Description(kThree).Get());
  ASSERT_TRUE(DeleteObject(palette));
  EXPECT_FALSE(DeleteObject(palette));
  PALETTEENTRY out[3] = {};
  EXPECT_EQ(GetPaletteEntries(palette, 0, 3, out), 0u);
  // The count query must answer 0 as well, not the 3 entries the palette once had.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 0u);
}

}  // namespace
