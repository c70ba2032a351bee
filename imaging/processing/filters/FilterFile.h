#pragma once
// The filter file: the bytes 1, 3, 3 and then the 40 bytes of a TGraphFilter (nine kernel
// weights row by row, then the divisor, each a little-endian int32); 43 bytes, nothing more.

#include <string>

#include "imaging/processing/filters/Convolution.h"

// False, with Filter unchanged, for a file that does not begin with 1, 3, 3 or ends before
// its 43 bytes: a kernel read in part would be applied as garbage. A file that cannot be
// opened raises EFOpenError.
bool LoadFilterFromFile(const std::string& FileName, TGraphFilter& Filter);
// Creates or truncates the file; EFCreateError when it cannot be.
void SaveFilterToFile(const std::string& FileName, const TGraphFilter& Filter);
