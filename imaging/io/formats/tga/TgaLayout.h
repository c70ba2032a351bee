#pragma once
// The fixed parts of a Targa file: the 18-byte header, the 26-byte footer and the 495-byte
// extension area, and the date the extension area stores.

#include <cstdint>

#include "imaging/io/metadata/IOParamsVals.h"

constexpr std::int32_t kTgaHeaderSize = 18;
constexpr std::int32_t kTgaFooterSize = 26;
constexpr std::int32_t kTgaExtensionSize = 495;

// Descriptor bits.
constexpr std::uint8_t kTgaAlphaBits = 0x0F;
constexpr std::uint8_t kTgaRightToLeft = 0x10;
constexpr std::uint8_t kTgaTopToBottom = 0x20;

struct TTgaHeader {
  std::uint8_t IdLength = 0;
  std::uint8_t ColorMapType = 0;
  std::uint8_t ImageType = 0;
  std::uint16_t MapFirst = 0;
  std::uint16_t MapLength = 0;
  std::uint8_t MapEntryBits = 0;
  std::uint16_t XOrigin = 0;
  std::uint16_t YOrigin = 0;
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  std::uint8_t Depth = 0;
  std::uint8_t Descriptor = 0;
};

TTgaHeader ParseTgaHeader(const std::uint8_t* b);
void FormatTgaHeader(const TTgaHeader& h, std::uint8_t* b);
// The image types and depths a reader knows, with a colour map type of 0 or 1.
bool KnownTgaHeader(const TTgaHeader& h);

// The extension area's offset from the image's start when the footer is a 2.0 footer; 0
// when it is not or names no area.
std::uint32_t TgaExtensionOffset(const std::uint8_t* footer);
void FormatTgaFooter(std::uint32_t ExtensionOffset, std::uint8_t* b);

// Author, job name, date (when it is a valid date), key colour, aspect ratio and gamma.
void ParseTgaExtension(const std::uint8_t* b, TIOParamsVals& p);
void FormatTgaExtension(const TIOParamsVals& p, std::uint8_t* b);
