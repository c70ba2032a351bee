#pragma once
// The system's JPEG library header, which expects size_t and FILE declared before it.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
