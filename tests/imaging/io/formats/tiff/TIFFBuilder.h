/*
 * Collects directory entries and data blocks through chained calls, then turns them into the bytes
 * of a whole file in Build. Entries gather in a pending directory until NextPage closes it, while
 * data blocks are shared by all directories and named by index. Build first works out where
 * everything will lie, then writes header, directories, out-of-line values and data blocks in that
 * order. Because offsets are unknown until then, callers put marker numbers in their entries and
 * Build swaps them for real offsets. Entries go out in the order of the calls, unsorted, so a test
 * that wants ascending tags must add them so.
 */
#pragma once
// Lays out small TIFF files entry by entry, in either byte order, for the reader's tests.

#include <cstdint>
#include <string>
#include <vector>

class TIFFBuilder {
 public:
  explicit TIFFBuilder(bool intel) : intel_(intel) {}

  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    // Already encoded in the builder's byte order; Build copies them as they are, apart from data
    // markers in entries of type 4.
    std::vector<std::uint8_t> bytes;  // the values in file order
  };

  TIFFBuilder& Shorts(std::uint16_t tag, std::vector<std::uint16_t> values) {
    std::vector<std::uint8_t> b;
    for (auto v : values) Put16(b, v);
    // Type 3 is TIFF's SHORT, two bytes a value, so up to two values fit in the entry itself and
    // three go out of line.
    return Add({tag, 3, static_cast<std::uint32_t>(values.size()), b});
  }
  TIFFBuilder& Longs(std::uint16_t tag, std::vector<std::uint32_t> values) {
    std::vector<std::uint8_t> b;
    for (auto v : values) Put32(b, v);
    return Add({tag, 4, static_cast<std::uint32_t>(values.size()), b});
  }
  TIFFBuilder& Rational(std::uint16_t tag, std::uint32_t num, std::uint32_t den) {
    std::vector<std::uint8_t> b;
    Put32(b, num);
    Put32(b, den);
    return Add({tag, 5, 1, b});
  }
  TIFFBuilder& Bytes(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::vector<std::uint8_t> bytes) {
    // Count and bytes are not checked against each other, so a test can state a count that its
    // bytes do not bear out.
    return Add({tag, type, count, std::move(bytes)});
  }
  // Image data placed after the directories; its offset is Data(i).
  std::uint32_t AddData(const std::vector<std::uint8_t>& bytes) {
    data_.push_back(bytes);
    // The result is an index, not an offset: callers add kDataRef to it before storing it in a
    // Longs entry.
    return static_cast<std::uint32_t>(data_.size() - 1);
  }
  // Ends the current directory and starts the next.
  TIFFBuilder& NextPage() {
    pages_.push_back(std::move(entries_));
    // A moved-from vector has no promised content, so it is cleared before the next directory's
    // entries go in.
    entries_.clear();
    return *this;
  }

  // StripOffsets entries may name data blocks as kDataRef + index.
  static constexpr std::uint32_t kDataRef = 0xDA7A0000;
  // The next-offset of the last directory: 0, or a directory index + kPageRef for loops.
  std::uint32_t lastNext = 0;
  static constexpr std::uint32_t kPageRef = 0xBA6E0000;

  // Leaves the builder as it was, so that it may be built again.
  std::vector<std::uint8_t> Build() const {
    auto pages = pages_;
    // Entries still pending form the last directory, so no NextPage is needed after the final
    // page; a pending directory without entries is left out.
    if (!entries_.empty()) pages.push_back(entries_);
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(intel_ ? 'I' : 'M'),
                                     static_cast<std::uint8_t>(intel_ ? 'I' : 'M')};
    Put16(out, 42);
    Put32(out, 8);
    // Directory sizes first, then their overflow values, then the data blocks.
    std::vector<std::uint32_t> pageAt;
    std::uint32_t at = 8;
    for (auto& page : pages) {
      pageAt.push_back(at);
      // A directory takes a two-byte entry count, 12 bytes an entry and a four-byte next-offset:
      // with five entries, 2 + 60 + 4 = 66 bytes, so one that starts at 8 ends at 74.
      at += 2 + 12 * static_cast<std::uint32_t>(page.size()) + 4;
    }
    std::uint32_t overflowAt = at;
    for (auto& page : pages)
      for (auto& e : page)
        if (e.bytes.size() > 4) overflowAt += static_cast<std::uint32_t>(e.bytes.size() + (e.bytes.size() & 1));
    std::vector<std::uint32_t> dataAt;
    for (auto& d : data_) {
      dataAt.push_back(overflowAt);
      overflowAt += static_cast<std::uint32_t>(d.size());
    }
    std::vector<std::uint8_t> overflow;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      auto& page = pages[i];
      Put16(out, static_cast<std::uint16_t>(page.size()));
      for (auto& e : page) {
        // Works on the copied pages, so the markers stay in the builder for a later Build.
        ResolveData(e, dataAt);
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        if (e.bytes.size() <= 4) {
          auto b = e.bytes;
          // Short values sit at the start of the four-byte field with zeros after them: the SHORT
          // 8 in Motorola order becomes 00 08 00 00.
          b.resize(4, 0);
          out.insert(out.end(), b.begin(), b.end());
        } else {
          // Here at is still the end of the directories, where the overflow area begins, so the
          // bytes gathered so far give this value's place.
          Put32(out, at + static_cast<std::uint32_t>(overflow.size()));
          overflow.insert(overflow.end(), e.bytes.begin(), e.bytes.end());
          if (e.bytes.size() & 1) overflow.push_back(0);
        }
      }
      std::uint32_t next = i + 1 < pages.size() ? pageAt[i + 1] : lastNext;
      // Only a marker is translated; any other lastNext is written unchanged. The index must name
      // an existing directory: kPageRef + 0 gives 8, the offset of the first.
      if (next >= kPageRef && next < kPageRef + 0x100) next = pageAt[next - kPageRef];
      Put32(out, next);
    }
    out.insert(out.end(), overflow.begin(), overflow.end());
    for (auto& d : data_) out.insert(out.end(), d.begin(), d.end());
    return out;
  }

 private:
  TIFFBuilder& Add(Entry e) {
    entries_.push_back(std::move(e));
    return *this;
  }
  // Replaces markers in LONG entries only, whatever their tag, so SHORT offsets have to be given
  // as real numbers. The block named must exist, since dataAt is indexed without a check.
  void ResolveData(Entry& e, const std::vector<std::uint32_t>& dataAt) const {
    if (e.type != 4) return;
    for (std::size_t i = 0; i + 4 <= e.bytes.size(); i += 4) {
      // The bytes are already in file order, so the value is decoded with Get32 and encoded again
      // with Put32.
      const std::uint32_t v = Get32(e.bytes.data() + i);
      if (v >= kDataRef && v < kDataRef + 0x100) {
        std::vector<std::uint8_t> b;
        Put32(b, dataAt[v - kDataRef]);
        std::copy(b.begin(), b.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) const {
    if (intel_)
      b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    else
      b.insert(b.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  }
  void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) const {
    // Intel order sends the low byte first, the other order the high byte; Get32 uses the same
    // shifts in reverse.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(intel_ ? v >> (8 * i) : v >> (24 - 8 * i)));
  }
  std::uint32_t Get32(const std::uint8_t* p) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (intel_ ? 8 * i : 24 - 8 * i);
    return v;
  }

  bool intel_;
  std::vector<Entry> entries_;
  std::vector<std::vector<Entry>> pages_;
  std::vector<std::vector<std::uint8_t>> data_;
};
