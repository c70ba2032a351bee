#pragma once
// The code-stream markers and fields that our own walks over a file's headers read.

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kJ2KSizeMarker = 0xFF51, kJ2KCodingStyleMarker = 0xFF52, kJ2KComponentStyleMarker = 0xFF53;
constexpr std::uint16_t kJ2KTilePartMarker = 0xFF90, kJ2KDataMarker = 0xFF93, kJ2KEndMarker = 0xFFD9;
// Tile-part lengths and packet lengths of the main header count every tile's parts; packed
// packet headers there hold every tile's headers, and those of a tile-part's header its own.
constexpr std::uint16_t kJ2KTilePartLengthsMarker = 0xFF55, kJ2KPacketLengthsMarker = 0xFF57;
constexpr std::uint16_t kJ2KPackedHeadersMarker = 0xFF60, kJ2KPackedTilePartHeadersMarker = 0xFF61;
// The start marker's bytes, before the main header's segments.
constexpr std::int32_t kJ2KStartBytes = 2;
// The size segment's fields before the components (the image's and tiles' corners and
// sizes), and each component's.
constexpr std::size_t kJ2KSizeFieldsBytes = 36;
constexpr std::size_t kJ2KSizeComponentBytes = 3;
