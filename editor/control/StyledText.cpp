/*
 * Packs text and its attribute records into one byte string and unpacks it again. Both directions
 * share the same layout: a count, entries of fixed size, then the text. Fields are written byte by
 * byte, so neither the padding of the record in memory nor the machine's byte order matters.
 * Reading checks sizes and offsets and gives either the whole structure or nothing.
 */
#include "editor/control/StyledText.h"

#include <cstring>

namespace {

// Has to equal what PutRecord writes: 22 bytes up to the cursor and 4 for the two lengths, which
// leaves 32 for the keys.
constexpr std::size_t kRecordBytes = 58;
constexpr std::size_t kEntryBytes = kRecordBytes + 4;

template <class T>
void Put(std::string& out, T value) {
  // The low byte goes first. A negative value keeps its two's complement bytes: -2 as an int16
  // becomes FE FF.
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
  }
}

// Doesn't check the bounds, so the caller must know that the bytes are there. It moves `at` past
// the value, which lets GetRecord read field after field.
template <class T>
T Get(const std::string& in, std::size_t& at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
  }
  at += sizeof(T);
  return static_cast<T>(value);
}

// The fields must stay in the same order and of the same width as in GetRecord.
void PutRecord(std::string& out, const DynInfoRec& rec) {
  Put(out, rec.offset);
  Put(out, rec.style);
  Put(out, rec.level);
  Put(out, rec.collapseLevel);
  Put(out, rec.collapseState);
  Put(out, rec.background);
  Put(out, rec.foreground);
  Put(out, rec.context);
  Put(out, rec.cursor);
  for (std::int16_t key : rec.keys) Put(out, key);
  Put(out, rec.startLength);
  Put(out, rec.stopLength);
}

DynInfoRec GetRecord(const std::string& in, std::size_t at) {
  DynInfoRec rec;
  rec.offset = Get<std::int32_t>(in, at);
  rec.style = Get<std::uint8_t>(in, at);
  rec.level = Get<std::int8_t>(in, at);
  rec.collapseLevel = Get<std::int8_t>(in, at);
  rec.collapseState = Get<std::uint8_t>(in, at);
  rec.background = Get<std::int32_t>(in, at);
  rec.foreground = Get<std::int32_t>(in, at);
  rec.context = Get<std::int32_t>(in, at);
  rec.cursor = Get<std::int16_t>(in, at);
  for (std::int16_t& key : rec.keys) key = Get<std::int16_t>(in, at);
  rec.startLength = Get<std::int16_t>(in, at);
  rec.stopLength = Get<std::int16_t>(in, at);
  return rec;
}

}  // namespace

std::string WriteStyledText(const TStyledText& styled) {
  std::string out;
  out.reserve(4 + kEntryBytes * styled.records.size() + styled.text.size());
  Put(out, static_cast<std::int32_t>(styled.records.size()));
  for (const auto& [rec, offset] : styled.records) {
    PutRecord(out, rec);
    Put(out, offset);
  }
  return out + styled.text;
}

std::optional<TStyledText> ReadStyledText(const std::string& bytes) {
  // The whole structure is checked before anyone uses it: a count that the records do not
  // fit, or offsets that go back or beyond the text, would place attributes anywhere.
  if (bytes.size() < 4) return std::nullopt;
  std::size_t at = 0;
  const std::int32_t count = Get<std::int32_t>(bytes, at);
  // Dividing the available bytes avoids an overflow that multiplying a huge count could cause.
  // With 127 bytes, (127 - 4) / 62 is 1, so a count of 2 is refused.
  if (count < 1 || static_cast<std::size_t>(count) > (bytes.size() - 4) / kEntryBytes) return std::nullopt;
  const std::size_t textAt = 4 + kEntryBytes * static_cast<std::size_t>(count);
  TStyledText styled;
  styled.text = bytes.substr(textAt, std::strlen(bytes.c_str() + textAt));
  std::int32_t previous = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::size_t entry = 4 + kEntryBytes * static_cast<std::size_t>(k);
    std::size_t offsetAt = entry + kRecordBytes;
    const std::int32_t offset = Get<std::int32_t>(bytes, offsetAt);
    // Equal offsets pass, and so does one exactly at the text's end. As `previous` starts at 0, a
    // negative offset is refused too.
    if (offset < previous || offset > static_cast<std::int32_t>(styled.text.size())) return std::nullopt;
    previous = offset;
    styled.records.emplace_back(GetRecord(bytes, entry), offset);
  }
  return styled;
}
