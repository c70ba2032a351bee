#pragma once
// The type numbers of the fourteen built-in formats, as the registry and a parameter
// record's FileType hold them; 0 means no format.

#include <cstdint>

enum TRKBuiltInFileType : std::int32_t {
  rkftNone = 0,
  rkftTIFF = 1,
  rkftGIF = 2,
  rkftJPEG = 3,
  rkftPCX = 4,
  rkftBMP = 5,
  rkftICO = 6,
  rkftCUR = 7,
  rkftPNG = 8,
  rkftWMF = 9,
  rkftEMF = 10,
  rkftTGA = 11,
  rkftPXM = 12,
  rkftJP2 = 13,
  rkftJ2K = 14,
};
