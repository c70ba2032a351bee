#include <algorithm>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"

namespace {

constexpr std::int32_t kTableLimit = 4096;
constexpr std::int32_t kWidestCode = 12;
constexpr std::size_t kSubBlockBytes = 255;

// Image data as it goes into the file: codes packed least significant bit first, cut into
// sub-blocks behind their length bytes.
class SubBlockWriter {
 public:
  explicit SubBlockWriter(std::uint8_t codeSize) : out_{codeSize, 0} {}

  void Put(std::int32_t code, std::int32_t width) {
    bits_ |= static_cast<std::uint32_t>(code) << held_;
    held_ += width;
    while (held_ >= 8) {
      Byte(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      held_ -= 8;
    }
  }
  // The last bits, the open sub-block and the terminator.
  const std::vector<std::uint8_t>& Finish() {
    if (held_ > 0) Byte(static_cast<std::uint8_t>(bits_));
    // An empty open sub-block is the terminator already.
    if (out_[lengthAt_] != 0) out_.push_back(0);
    return out_;
  }

 private:
  void Byte(std::uint8_t b) {
    if (out_[lengthAt_] == kSubBlockBytes) {
      lengthAt_ = out_.size();
      out_.push_back(0);
    }
    out_.push_back(b);
    ++out_[lengthAt_];
  }

  // The code size byte, then the sub-blocks; lengthAt_ is the open sub-block's length byte.
  std::vector<std::uint8_t> out_;
  std::size_t lengthAt_ = 1;
  std::uint32_t bits_ = 0;
  std::int32_t held_ = 0;
};

// The dictionary of strings met so far, as (code of the string, next byte) -> code, in open
// addressing twice the size of the table.
class Dictionary {
 public:
  static constexpr std::size_t kSlots = 8192;
  Dictionary() { Reset(); }
  void Reset() { std::fill(keys_.begin(), keys_.end(), -1); }
  // The slot of the pair: holding it, or free for it.
  std::size_t Find(std::int32_t key) const {
    std::size_t s = static_cast<std::uint32_t>(key) * 2654435761u >> 19 & (kSlots - 1);
    while (keys_[s] >= 0 && keys_[s] != key) s = (s + 1) & (kSlots - 1);
    return s;
  }
  bool Holds(std::size_t slot) const { return keys_[slot] >= 0; }
  std::int32_t Code(std::size_t slot) const { return codes_[slot]; }
  void Store(std::size_t slot, std::int32_t key, std::int32_t code) {
    keys_[slot] = key;
    codes_[slot] = static_cast<std::int16_t>(code);
  }

 private:
  std::vector<std::int32_t> keys_ = std::vector<std::int32_t>(kSlots);
  std::vector<std::int16_t> codes_ = std::vector<std::int16_t>(kSlots);
};

class GifLzwEncoder {
 public:
  GifLzwEncoder(std::int32_t codeSize, SubBlockWriter& out)
      : codeSize_(codeSize), clear_(1 << codeSize), out_(out), width_(codeSize + 1) {
    Clear();
  }

  void Add(std::uint8_t byte) {
    if (current_ < 0) {
      current_ = byte;
      return;
    }
    const std::int32_t key = current_ << 8 | byte;
    const std::size_t slot = dictionary_.Find(key);
    if (dictionary_.Holds(slot)) {
      current_ = dictionary_.Code(slot);
      return;
    }
    Emit(current_);
    dictionary_.Store(slot, key, tableNext_++);
    current_ = byte;
    if (tableNext_ == kTableLimit) Clear();
  }

  void End() {
    if (current_ >= 0) Emit(current_);
    Emit(clear_ + 1);
  }

 private:
  // The width follows the reader's table, which gains its entry for a code one code later
  // than ours does, and widens when its next entry needs another bit.
  void Emit(std::int32_t code) {
    out_.Put(code, width_);
    if (readerHasPrevious_ && readerNext_ < kTableLimit) {
      ++readerNext_;
      if (readerNext_ == 1 << width_ && width_ < kWidestCode) ++width_;
    }
    readerHasPrevious_ = true;
  }

  void Clear() {
    out_.Put(clear_, width_);
    dictionary_.Reset();
    width_ = codeSize_ + 1;
    tableNext_ = readerNext_ = clear_ + 2;
    readerHasPrevious_ = false;
  }

  std::int32_t codeSize_;
  std::int32_t clear_;
  SubBlockWriter& out_;
  Dictionary dictionary_;
  std::int32_t width_;
  std::int32_t tableNext_ = 0;
  std::int32_t readerNext_ = 0;
  bool readerHasPrevious_ = false;
  std::int32_t current_ = -1;
};

}  // namespace

void GIFLZWCompress(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced,
                    const std::uint8_t* Indexes, std::int32_t BitsPerPixel) {
  const std::int32_t bits = std::clamp(BitsPerPixel, 1, 8);
  const std::int32_t codeSize = std::max(bits, 2);
  const auto mask = static_cast<std::uint8_t>((1 << bits) - 1);
  SubBlockWriter out(static_cast<std::uint8_t>(codeSize));
  {
    GifLzwEncoder encoder(codeSize, out);
    const auto row = [&](std::int32_t y) {
      const std::uint8_t* p = Indexes + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
      for (std::int32_t x = 0; x < Width; ++x) encoder.Add(p[x] & mask);
    };
    if (Interlaced)
      ForEachInterlacedRow(Height, row);
    else
      for (std::int32_t y = 0; y < Height; ++y) row(y);
    encoder.End();
  }
  const std::vector<std::uint8_t>& bytes = out.Finish();
  Stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}
