#include "imaging/model/metadata/IPTCStandardBuffer.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

namespace iim {

namespace {
constexpr std::uint8_t kRecordVersion[] = {kTagMarker, 0x02, 0x00, 0x00, 0x02, 0x00, 0x02};
constexpr std::string_view kPhotoshopSignature{"Photoshop 3.0\0", 14};
// The signature, "8BIM", resource 0x0404, an empty name and a size of 0.
constexpr std::uint8_t kPhotoshopHeader[kPhotoshopHeaderSize] = {
    'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0, '8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 0};
constexpr std::string_view kResourceSignature{"8BIM"};
constexpr std::uint16_t kIptcResource = 0x0404;
constexpr std::int32_t kExtendedLengthFrom = 0x8000;
constexpr std::uint8_t kExtendedLengthFlag = 0x80;
// The extended length's own size, in the low bits of its first two bytes.
constexpr std::uint8_t kExtendedLengthSize = 4;
constexpr std::int32_t kShortHead = 5;
constexpr std::int32_t kExtendedHead = 9;

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetBigEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

bool HasTextAt(const std::uint8_t* buffer, std::int64_t length, std::int64_t at, std::string_view text) {
  return at + static_cast<std::int64_t>(text.size()) <= length &&
         std::memcmp(buffer + at, text.data(), text.size()) == 0;
}

// The data of the IPTC resource of a Photoshop resource block, clipped to the buffer;
// an empty range when the block has none.
std::pair<std::int64_t, std::int64_t> PhotoshopIptcRange(const std::uint8_t* buffer, std::int64_t length) {
  std::int64_t p = static_cast<std::int64_t>(kPhotoshopSignature.size());
  while (HasTextAt(buffer, length, p, kResourceSignature) && p + 7 <= length) {
    const auto id = static_cast<std::uint16_t>(GetBigEndian(buffer + p + 4, 2));
    const std::int64_t nameField = (1 + buffer[p + 6] + 1) & ~std::int64_t{1};
    const std::int64_t sizeAt = p + 6 + nameField;
    if (sizeAt + 4 > length) break;
    const std::int64_t size = GetBigEndian(buffer + sizeAt, 4);
    const std::int64_t data = sizeAt + 4;
    if (id == kIptcResource) return {data, std::min(data + size, length)};
    p = data + ((size + 1) & ~std::int64_t{1});
  }
  return {0, 0};
}
}  // namespace

Writer::Writer(bool photoshop) : photoshop_(photoshop) {
  if (photoshop_) {
    out_.assign(std::begin(kPhotoshopHeader), std::end(kPhotoshopHeader));
  } else {
    out_.assign(std::begin(kRecordVersion), std::end(kRecordVersion));
  }
}

void Writer::Add(std::int32_t record, std::int32_t dataSet, const std::vector<std::uint8_t>& data) {
  if (record == 2 && dataSet == 0) return;
  const auto size = static_cast<std::uint32_t>(data.size());
  out_.push_back(kTagMarker);
  out_.push_back(static_cast<std::uint8_t>(record));
  out_.push_back(static_cast<std::uint8_t>(dataSet));
  if (size < static_cast<std::uint32_t>(kExtendedLengthFrom)) {
    PutBigEndian(out_, size, 2);
    datasetBytes_ += size + kShortHead;
  } else {
    out_.push_back(kExtendedLengthFlag);
    out_.push_back(kExtendedLengthSize);
    PutBigEndian(out_, size, 4);
    datasetBytes_ += size + kExtendedHead;
  }
  out_.insert(out_.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> Writer::Finish() {
  if (out_.size() % 2 != 0) out_.push_back(0);
  if (photoshop_) {
    for (int i = 0; i < 4; ++i) {
      out_[static_cast<std::size_t>(kPhotoshopSizeOffset + i)] = static_cast<std::uint8_t>(datasetBytes_ >> (8 * (3 - i)));
    }
  }
  return std::move(out_);
}

void Read(const std::uint8_t* buffer, std::int32_t length, const DatasetSink& sink) {
  if (!buffer || length <= 0) return;
  std::int64_t p = 0;
  std::int64_t end = length;
  if (HasTextAt(buffer, length, 0, kPhotoshopSignature)) {
    // Walking the resources finds the IPTC data even where a size or another resource
    // happens to hold the tag marker byte.
    std::tie(p, end) = PhotoshopIptcRange(buffer, length);
  } else {
    const auto* first = std::find(buffer, buffer + length, kTagMarker);
    p = first - buffer;
  }
  while (p < end) {
    // A head that ends the buffer still counts: an empty last dataset is data too.
    if (buffer[p] != kTagMarker || p + kShortHead > end) return;
    const std::uint8_t record = buffer[p + 1];
    const std::uint8_t dataSet = buffer[p + 2];
    std::int64_t size;
    std::int64_t data;
    if (buffer[p + 3] & kExtendedLengthFlag) {
      if (p + kExtendedHead > end) return;
      // A negative length counts as its absolute value.
      size = std::llabs(static_cast<std::int32_t>(GetBigEndian(buffer + p + kShortHead, 4)));
      data = p + kExtendedHead;
    } else {
      size = GetBigEndian(buffer + p + 3, 2);
      data = p + kShortHead;
    }
    if (data + size > end) return;
    sink(record, dataSet, buffer + data, static_cast<std::int32_t>(size));
    p = data + size;
  }
}

}  // namespace iim
