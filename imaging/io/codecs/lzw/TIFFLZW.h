#pragma once
// The LZW coder of TIFF strips that a host may install in the TIFF hooks (the library
// itself has none), the one call that installs it, and how far its decoder has read.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

// TTIFFLZWDecompFunc: the next LineSize bytes of the strip at Data. Fails (nil) at the end
// of the data, on a code that is not in the table, and when the code table fills up
// without being cleared, so that it never reads more than about 6 KiB past the last code
// of a damaged strip.
std::uint8_t* TIFFLZWDecompress(const std::uint8_t* Data, std::int32_t LineSize, void*& State);

// The bytes of Data that the codes TIFFLZWDecompress has decoded with State were read from
// (0 before the first row): a caller that knows where its strip ends learns from it whether
// a row was made of bits after the end.
std::int64_t TIFFLZWBytesRead(const void* State);

// TTIFFLZWCompFunc: codes Size bytes into the strip it writes to Stream; nil and 0 end the
// strip (the end code, then zero bits to a byte). A write that raises frees the coder and
// leaves State nil.
void TIFFLZWCompress(const std::uint8_t* Data, std::int32_t Size, TStream& Stream, void*& State);

// Makes both the global hooks that every new parameter record takes.
void RKInstallTIFFLZW();
