/*
 * A GifBuilder appends each block to one string in the order of the calls and returns itself, so a
 * whole file is written as a chain that ends in Bytes. Header has to come first because it
 * replaces whatever was collected before; the order of the later calls is the order in the file.
 * Nothing is validated, which lets tests leave out the trailer or slip in malformed blocks through
 * Raw.
 */
#pragma once
// GIF files put together block by block for the tests, with image data from the project's
// LZW coder.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "platform/rtl/objects/Streams.h"

namespace gif_bytes {

struct Rgb {
  std::uint8_t r, g, b;
};
using Colours = std::vector<Rgb>;

inline const Colours kBlackWhite{{0, 0, 0}, {255, 255, 255}};
// The four reds differ, so the red of a single pixel tells which index it had.
inline const Colours kFour{{200, 10, 20}, {10, 220, 30}, {40, 50, 230}, {250, 250, 0}};

class GifBuilder {
 public:
  GifBuilder& Header(std::uint16_t width, std::uint16_t height, const Colours& global, std::uint8_t background = 0,
                     const std::string& version = "GIF89a") {
    bytes_ = version.substr(0, 6);
    Word(width);
    Word(height);
    // Table present, colour resolution bits, then the size field: four colours give 0xF1. The
    // header takes 13 bytes and this table 12, so the first block then starts at 25.
    bytes_ += static_cast<char>(global.empty() ? 0 : 0x80 | 0x70 | SizeField(global));
    bytes_ += static_cast<char>(background);
    bytes_ += '\0';
    Table(global);
    return *this;
  }
  GifBuilder& Control(std::uint8_t flags, std::uint16_t delay, std::uint8_t transparent) {
    bytes_ += "\x21\xF9\x04";
    bytes_ += static_cast<char>(flags);
    Word(delay);
    bytes_ += static_cast<char>(transparent);
    bytes_ += '\0';
    return *this;
  }
  GifBuilder& Extension(std::uint8_t label, const std::vector<std::string>& subBlocks) {
    bytes_ += '\x21';
    bytes_ += static_cast<char>(label);
    // The length is one byte, so a sub-block may hold 255 bytes at most, and an empty one would
    // end the chain early.
    for (const std::string& s : subBlocks) bytes_ += static_cast<char>(s.size()) + s;
    bytes_ += '\0';
    return *this;
  }
  GifBuilder& Comment(const std::vector<std::string>& subBlocks) { return Extension(0xFE, subBlocks); }
  // Indexes rows from the top; Bits is the depth the coder gets.
  GifBuilder& Image(std::uint16_t left, std::uint16_t top, std::uint16_t width, std::uint16_t height,
                    const std::vector<std::uint8_t>& indexes, std::int32_t bits, const Colours& local = {},
                    bool interlaced = false) {
    bytes_ += '\x2C';
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    bytes_ += static_cast<char>((local.empty() ? 0 : 0x80 | SizeField(local)) | (interlaced ? 0x40 : 0));
    Table(local);
    TMemoryStream data;
    // The coder takes height before width. Its output is appended as it is, so it must include the
    // minimum code size and the closing empty sub-block.
    GIFLZWCompress(data, height, width, interlaced, indexes.data(), bits);
    bytes_.append(static_cast<const char*>(data.Memory()), static_cast<std::size_t>(data.Size()));
    return *this;
  }
  GifBuilder& Raw(const std::string& raw) {
    bytes_ += raw;
    return *this;
  }
  GifBuilder& Trailer() { return Raw("\x3B"); }
  const std::string& Bytes() const { return bytes_; }

 private:
  // The format stores n for a table of 2^(n+1) entries: 4 colours give 1, 256 give 7. The size
  // must be a power of two from 2 to 256.
  static int SizeField(const Colours& c) { return std::countr_zero(c.size()) - 1; }
  void Word(std::uint16_t v) {
    bytes_ += static_cast<char>(v & 0xFF);
    bytes_ += static_cast<char>(v >> 8);
  }
  void Table(const Colours& colours) {
    for (const Rgb& c : colours) bytes_ += std::string{static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  }
  std::string bytes_;
};

// Frames of one index each: frame n filled with index n % 4.
inline std::vector<std::uint8_t> Filled(std::int32_t width, std::int32_t height, std::uint8_t index) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), index);
}

}  // namespace gif_bytes
