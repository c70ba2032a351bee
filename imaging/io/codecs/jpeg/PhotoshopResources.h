#pragma once
// The image resources that an APP13 segment carries after "Photoshop 3.0\0": per resource
// "8BIM", a 2-byte big-endian ID, a name (length byte and text, padded to an even length),
// a 4-byte big-endian size and the data, padded to an even length. IPTC is resource 0x0404;
// the others (clipping paths, resolution, ...) belong to other tools.

#include <cstdint>
#include <vector>

namespace photoshop {

constexpr char kSignature[] = "Photoshop 3.0";  // and its NUL
constexpr std::size_t kSignatureSize = sizeof kSignature;
constexpr std::uint16_t kIptcResource = 0x0404;

// Appends to Out the raw bytes of every well-formed resource of an APP13 segment's data but
// IPTC, stopping quietly at the first malformed one; a segment without the signature has
// none.
void AppendNonIptcResources(const std::uint8_t* Data, std::size_t Size, std::vector<std::uint8_t>& Out);

}  // namespace photoshop
