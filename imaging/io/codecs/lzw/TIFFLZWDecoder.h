#pragma once
// A decoder of TIFF's LZW strips for the host hook of the TIFF reader, and the one call that
// installs it.

#include <cstdint>

// TTIFFLZWDecompFunc: the next LineSize bytes of the strip at Data. Fails (nil) at the end
// of the data, on a code that is not in the table, and when the code table fills up
// without being cleared, so that it never reads more than about 6 KiB past the last code
// of a damaged strip.
std::uint8_t* TIFFLZWDecompress(const std::uint8_t* Data, std::int32_t LineSize, void*& State);

// Makes it the global hook that every new parameter record takes.
void RKInstallTIFFLZWDecoder();
