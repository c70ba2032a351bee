#pragma once
// One-shot deflate and inflate of memory buffers, strings and whole streams (zlib format).
// Failures raise EZCompressionError or EZDecompressionError (ZLibErrors.h); what was
// produced until then is dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/objects/Streams.h"

enum TZCompressionLevel : std::uint8_t { zcNone, zcFastest, zcDefault, zcMax };

// zlib's level for the setting: 0, 1, the library default (-1) and 9.
int ZLevel(TZCompressionLevel Level);

// OutBuf receives the whole result; its size is the result's length.
void ZCompress(const void* InBuf, std::int32_t InBytes, std::vector<std::uint8_t>& OutBuf,
               TZCompressionLevel Level = zcDefault);
// OutEstimate: the expected size of the result, 0 when unknown.
void ZDecompress(const void* InBuf, std::int32_t InBytes, std::vector<std::uint8_t>& OutBuf,
                 std::int32_t OutEstimate = 0);

std::string ZCompressStr(const std::string& S, TZCompressionLevel Level = zcDefault);
std::string ZDecompressStr(const std::string& S);

// From the input stream's position to its end, written at the output stream's position.
void ZCompressStream(TStream& InStream, TStream& OutStream, TZCompressionLevel Level = zcDefault);
void ZDecompressStream(TStream& InStream, TStream& OutStream);
