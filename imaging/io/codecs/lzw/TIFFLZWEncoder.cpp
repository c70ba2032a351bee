#include <memory>
#include <vector>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZWCodes.h"

namespace {

// Open addressing over (prefix code, byte) pairs; twice the codes keeps probes short.
constexpr std::size_t kHashSize = 8192;

struct TiffLzwEncoder {
  std::int32_t width = kLZWShortestCode;
  std::int32_t next = kLZWFirstFree;
  std::int32_t current = -1;
  std::uint64_t bits = 0;
  std::int32_t bitCount = 0;
  std::vector<std::int32_t> keys = std::vector<std::int32_t>(kHashSize, -1);
  std::vector<std::int16_t> codes = std::vector<std::int16_t>(kHashSize, 0);
  std::vector<std::uint8_t> out;

  void Put(std::int32_t code) {
    bits = bits << width | static_cast<std::uint32_t>(code);
    bitCount += width;
    while (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> bitCount));
    }
  }

  static std::size_t Slot(std::int32_t key) {
    return (static_cast<std::uint32_t>(key) * 2654435761u >> 19) % kHashSize;
  }

  void Clear() {
    Put(kLZWClearCode);
    std::fill(keys.begin(), keys.end(), -1);
    width = kLZWShortestCode;
    next = kLZWFirstFree;
  }

  void Add(std::uint8_t byte) {
    if (current < 0) {
      current = byte;
      return;
    }
    const std::int32_t key = current << 8 | byte;
    std::size_t s = Slot(key);
    while (keys[s] >= 0) {
      if (keys[s] == key) {
        current = codes[s];
        return;
      }
      s = (s + 1) % kHashSize;
    }
    Put(current);
    keys[s] = key;
    codes[s] = static_cast<std::int16_t>(next++);
    // Readers widen their codes one entry early; the table is cleared before it is full.
    if (next >= (1 << width) && width < kLZWLongestCode) ++width;
    if (next >= kLZWTableSize - 2) Clear();
    current = byte;
  }

  void Finish() {
    if (current >= 0) Put(current);
    Put(kLZWEndCode);
    if (bitCount > 0) out.push_back(static_cast<std::uint8_t>(bits << (8 - bitCount)));
    bitCount = 0;
  }

  void Flush(TStream& Stream) {
    if (!out.empty()) Stream.WriteBuffer(out.data(), static_cast<std::int32_t>(out.size()));
    out.clear();
  }
};

}  // namespace

void TIFFLZWCompress(const std::uint8_t* Data, std::int32_t Size, TStream& Stream, void*& State) {
  // Held here while it codes: a write that raises ends the strip, and no call with nil
  // would come to free the coder.
  std::unique_ptr<TiffLzwEncoder> e(static_cast<TiffLzwEncoder*>(State));
  State = nullptr;
  if (!e) {
    e = std::make_unique<TiffLzwEncoder>();
    e->Put(kLZWClearCode);
  }
  if (!Data) {
    e->Finish();
    e->Flush(Stream);
    return;
  }
  for (std::int32_t i = 0; i < Size; ++i) e->Add(Data[i]);
  e->Flush(Stream);
  State = e.release();
}
