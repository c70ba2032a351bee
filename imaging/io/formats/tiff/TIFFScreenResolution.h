#pragma once
// The resolution given to pages that state none: the screen's, as for new views.

#include <cstdint>

std::int32_t TIFFScreenDpiX();
std::int32_t TIFFScreenDpiY();
