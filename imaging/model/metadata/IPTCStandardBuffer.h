#pragma once
// The standard IPTC IIM byte form: per dataset the tag marker 0x1C, the record and dataset
// numbers, a big-endian length (2 bytes, or 0x80 0x04 and 4 bytes from 0x8000 on) and the
// data; optionally behind the Photoshop resource header of a JPEG APP13 block.

#include <cstdint>
#include <functional>
#include <vector>

namespace iim {

constexpr std::uint8_t kTagMarker = 0x1C;
// "Photoshop 3.0\0", "8BIM", resource 0x0404, an empty name, and the 4-byte size.
constexpr std::int32_t kPhotoshopHeaderSize = 26;
constexpr std::int32_t kPhotoshopSizeOffset = 22;

class Writer {
 public:
  // Starts with the Photoshop header, or else with the record-version dataset.
  explicit Writer(bool photoshop);
  // Record 2, dataset 0 (the record version) is never written from the list.
  void Add(std::int32_t record, std::int32_t dataSet, const std::vector<std::uint8_t>& data);
  // Pads to an even length and fills the header's size with the datasets' bytes.
  std::vector<std::uint8_t> Finish();

 private:
  std::vector<std::uint8_t> out_;
  bool photoshop_;
  std::uint32_t datasetBytes_ = 0;
};

using DatasetSink =
    std::function<void(std::uint8_t record, std::uint8_t dataSet, const std::uint8_t* data, std::int32_t length)>;
// Hands every well-formed dataset to sink in order and stops quietly at the first
// malformed one.
void Read(const std::uint8_t* buffer, std::int32_t length, const DatasetSink& sink);

}  // namespace iim
