#pragma once
// Header tokens of an anymap.

#include <cstdint>
#include <string>

#include "imaging/io/formats/StreamByteReader.h"

// Skips to the next letter, digit or "#". A comment gives "#" and its text up to the line's
// end with the blanks around it trimmed; otherwise the run of letters and digits, with the
// byte that ends it consumed. Empty at the end of the stream.
std::string ReadPXMToken(TStreamByteReader& Reader);

// The token as a non-negative decimal number; Fallback when it is none or too large.
std::int32_t PXMTokenNumber(const std::string& Token, std::int32_t Fallback);
