#pragma once
// The system's JPEG library header, which expects size_t and FILE declared before it.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// The most data one marker can carry, which is what the library is asked to keep of each.
constexpr unsigned kMarkerDataLimit = 0xFFFF;
constexpr int kComMarker = 0xFE;
constexpr int kAdobeMarker = JPEG_APP0 + 14;
