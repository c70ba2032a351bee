/*
 * Turns the bytes of one strip or tile into rows, one per call of Next, which must be called in
 * row order because each call carries on from where the last one stopped. Uncompressed rows are
 * handed out in place; the others go through Decode to the fax, LZW or PackBits routine. The
 * constructor may lengthen the data with a tail for decoders that read ahead, so every routine
 * measures the end of the strip by length_ and not by data_.size().
 */
#include "imaging/io/formats/tiff/TIFFRowDecoder.h"

#include <algorithm>
#include <cstring>

#include "imaging/io/codecs/lzw/TIFFLZW.h"

TTIFFRowDecoder::TTIFFRowDecoder(const TTIFFVars& v, TStripBytes Data, std::int32_t Width, std::int32_t RowBytes)
    : v_(v), data_(std::move(Data)), width_(Width), rowBytes_(RowBytes) {
  // Taken before a tail is added. The check copy below is likewise made first, so the two LZW
  // buffers differ in their tails alone.
  length_ = static_cast<std::int32_t>(data_.size());
  if (v_.Compression == tiffLZW) {
    if (!OwnLZW()) {
      lzwCheck_ = data_;
      lzwCheck_.resize(lzwCheck_.size() + kLZWStripTail, kLZWCheckTailByte);
    }
    data_.resize(data_.size() + kLZWStripTail, kLZWStripTailByte);
  } else if (v_.Fax()) {
    data_.resize(data_.size() + kFaxStripTail, 0);
  }
}

TTIFFRowDecoder::~TTIFFRowDecoder() {
  // The destructor still reads v_, held by reference, so the page's variables must outlive the
  // decoder.
  if (v_.Compression != tiffLZW || !v_.LZWDecompress) return;
  v_.LZWDecompress(nullptr, 0, lzwState_);
  v_.LZWDecompress(nullptr, 0, lzwCheckState_);
}

const std::uint8_t* TTIFFRowDecoder::Next(std::uint8_t* Scratch) {
  if (v_.Compression != tiffNone) return Decode(Scratch) ? Scratch : nullptr;
  if (pos_ >= length_) return nullptr;
  const std::uint8_t* row = data_.data() + pos_;
  // Moves on even when the row is cut short: with 10 bytes and rows of 4, the third call sets pos_
  // to 12 and gives null, as does each call after it.
  pos_ += rowBytes_;
  // A strip that ends inside this row does not hold it.
  return pos_ <= length_ ? row : nullptr;
}

bool TTIFFRowDecoder::Decode(std::uint8_t* Row) {
  switch (v_.Compression) {
    case tiffModifiedHuffman:
    case tiffGroup3:
    case tiffGroup4:
      return DecodeFax(Row);
    case tiffLZW:
      return DecodeLZW(Row);
    case tiffPackBits:
      return DecodePackBits(Row);
    default:
      return false;
  }
}

bool TTIFFRowDecoder::DecodeFax(std::uint8_t* Row) {
  const auto tailed = static_cast<std::int32_t>(data_.size());
  if (v_.Compression == tiffModifiedHuffman) {
    if (pos_ >= length_) return false;
    pos_ += CCITTHuffmanGetLine(Row, data_.data() + pos_, static_cast<std::int32_t>(tailed - pos_), width_,
                                v_.FillOrder);
    // The row's codes ran on past the data.
    return pos_ <= length_;
  }
  // Here pos_ counts bits, in 64 bits because a strip of 256 MiB already has 2^31 of them.
  const std::int64_t end = static_cast<std::int64_t>(length_) * 8;
  if (pos_ >= end) return false;
  if (v_.Compression == tiffGroup3 && !(v_.T4Options & kT4TwoDimensional))
    pos_ = _CCITTHuffmanGetLine(Row, data_.data(), tailed, width_, pos_, v_.FillOrder);
  else
    pos_ = CCITT3_2D_GetLine(Row, data_.data(), tailed, width_, reference_, pos_, v_.FillOrder,
                             (v_.T4Options & kT4FillBits) != 0);
  return pos_ <= end;
}

bool TTIFFRowDecoder::DecodeLZW(std::uint8_t* Row) {
  if (!v_.LZWDecompress || length_ == 0) return false;
  const std::uint8_t* row = v_.LZWDecompress(data_.data(), rowBytes_, lzwState_);
  if (!row || !LZWRowWithinData(row)) return false;
  std::memcpy(Row, row, static_cast<std::size_t>(rowBytes_));
  return true;
}

// For a host's decompressor this decodes the next row of the check copy, so it must run exactly
// once per decoded row or the two decodes fall out of step.
bool TTIFFRowDecoder::LZWRowWithinData(const std::uint8_t* Row) {
  if (OwnLZW()) return TIFFLZWBytesRead(lzwState_) <= length_;
  const std::uint8_t* check = v_.LZWDecompress(lzwCheck_.data(), rowBytes_, lzwCheckState_);
  return check && std::memcmp(Row, check, static_cast<std::size_t>(rowBytes_)) == 0;
}

bool TTIFFRowDecoder::OwnLZW() const { return v_.LZWDecompress == TIFFLZWDecompress; }

bool TTIFFRowDecoder::DecodePackBits(std::uint8_t* Row) {
  if (pos_ >= length_) return false;
  std::int32_t filled = 0;
  while (filled < rowBytes_ && pos_ < length_) {
    // A control byte of 0 to 127 copies that many bytes plus one; -1 to -127 repeats the next byte
    // 1 - n times, so -3 gives four; -128 does nothing. Whatever passes the row's end is dropped,
    // not carried into the next row.
    const auto n = static_cast<std::int8_t>(data_[static_cast<std::size_t>(pos_++)]);
    if (n >= 0) {
      const std::int64_t count = std::min<std::int64_t>({n + 1, rowBytes_ - filled, length_ - pos_});
      std::memcpy(Row + filled, data_.data() + pos_, static_cast<std::size_t>(count));
      filled += static_cast<std::int32_t>(count);
      // A literal run that passes the row's end still belongs to the data.
      pos_ += n + 1;
    } else if (n != -128) {
      if (pos_ >= length_) break;
      const std::int32_t count = std::min(1 - n, rowBytes_ - filled);
      std::memset(Row + filled, data_[static_cast<std::size_t>(pos_++)], static_cast<std::size_t>(count));
      filled += count;
    }
  }
  // The data ended inside the row.
  return filled == rowBytes_;
}
