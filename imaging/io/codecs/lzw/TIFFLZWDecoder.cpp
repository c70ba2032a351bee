/*
 * Decodes a strip one row per call, keeping its place between calls in a heap-allocated state
 * behind the caller's opaque pointer. Each call steps through codes until enough decoded bytes are
 * pending, then copies one row out. The bit position counts from the strip's start, so every call
 * must pass the same Data. A call with null Data frees the state.
 */
#include <vector>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/codecs/lzw/TIFFLZWCodes.h"
#include "imaging/io/formats/LZWHooks.h"

namespace {

struct LZWState {
  std::int64_t bit = 0;
  std::int32_t width = kLZWShortestCode;
  std::int32_t next = kLZWFirstFree;
  std::int32_t previous = -1;
  bool ended = false;
  // Entries as (prefix code, last byte, length).
  std::vector<std::int32_t> prefix = std::vector<std::int32_t>(kLZWTableSize, -1);
  std::vector<std::uint8_t> suffix = std::vector<std::uint8_t>(kLZWTableSize, 0);
  std::vector<std::int32_t> length = std::vector<std::int32_t>(kLZWTableSize, 1);
  // Bytes decoded and not yet handed out, and the row handed out.
  std::vector<std::uint8_t> pending;
  std::size_t pendingStart = 0;
  std::vector<std::uint8_t> row;

  LZWState() {
    // Roots of every string: prefix -1 ends a chain. A clear code leaves them intact, since new
    // entries start at 258.
    for (std::int32_t i = 0; i < 256; ++i) suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }

  std::int32_t ReadCode(const std::uint8_t* data) {
    std::int32_t code = 0;
    for (std::int32_t i = 0; i < width; ++i, ++bit) code = code << 1 | (data[bit >> 3] >> (7 - (bit & 7)) & 1);
    return code;
  }

  std::uint8_t FirstByte(std::int32_t code) const {
    while (prefix[static_cast<std::size_t>(code)] >= 0) code = prefix[static_cast<std::size_t>(code)];
    return suffix[static_cast<std::size_t>(code)];
  }

  // Walking prefixes yields the last byte first, so the string is filled from its end; the stored
  // length gives the room needed.
  void Emit(std::int32_t code) {
    const std::size_t at = pending.size();
    pending.resize(at + static_cast<std::size_t>(length[static_cast<std::size_t>(code)]));
    for (std::size_t i = pending.size(); i > at; code = prefix[static_cast<std::size_t>(code)])
      pending[--i] = suffix[static_cast<std::size_t>(code)];
  }

  // Decodes one more code; false at the end or on damage.
  bool Step(const std::uint8_t* data) {
    const std::int32_t code = ReadCode(data);
    if (code == kLZWEndCode) return false;
    if (code == kLZWClearCode) {
      width = kLZWShortestCode;
      next = kLZWFirstFree;
      previous = -1;
      return true;
    }
    if (previous < 0) {
      if (code > 255) return false;
      Emit(code);
      previous = code;
      return true;
    }
    // A code equal to next is valid: it names the entry about to be made, the previous string plus
    // its own first byte. That entry must therefore be stored before Emit.
    if (next >= kLZWTableSize || code > next) return false;
    const std::uint8_t first = code < next ? FirstByte(code) : FirstByte(previous);
    prefix[static_cast<std::size_t>(next)] = previous;
    suffix[static_cast<std::size_t>(next)] = first;
    length[static_cast<std::size_t>(next)] = length[static_cast<std::size_t>(previous)] + 1;
    ++next;
    Emit(code);
    previous = code;
    // The code width grows one code early, as TIFF writers do.
    if (next + 1 >= (1 << width) && width < kLZWLongestCode) ++width;
    return true;
  }
};

}  // namespace

std::uint8_t* TIFFLZWDecompress(const std::uint8_t* Data, std::int32_t LineSize, void*& State) {
  auto* s = static_cast<LZWState*>(State);
  if (!Data) {
    delete s;
    State = nullptr;
    return nullptr;
  }
  if (!s) State = s = new LZWState();
  while (!s->ended && s->pending.size() - s->pendingStart < static_cast<std::size_t>(LineSize))
    if (!s->Step(Data)) s->ended = true;
  // A remainder shorter than a row is not handed out, and ended makes later calls for that size
  // fail too.
  if (s->pending.size() - s->pendingStart < static_cast<std::size_t>(LineSize)) return nullptr;
  s->row.assign(s->pending.begin() + static_cast<std::ptrdiff_t>(s->pendingStart),
                s->pending.begin() + static_cast<std::ptrdiff_t>(s->pendingStart) + LineSize);
  s->pendingStart += static_cast<std::size_t>(LineSize);
  // Dropping consumed bytes moves the rest, so it waits until more than 64 KiB are used up.
  if (s->pendingStart > (1u << 16)) {
    s->pending.erase(s->pending.begin(), s->pending.begin() + static_cast<std::ptrdiff_t>(s->pendingStart));
    s->pendingStart = 0;
  }
  // Owned by the state: the next row overwrites it.
  return s->row.data();
}

std::int64_t TIFFLZWBytesRead(const void* State) {
  // Rounds up to whole bytes: 9 bits read count as 2.
  return State ? (static_cast<const LZWState*>(State)->bit + 7) / 8 : 0;
}

void RKInstallTIFFLZW() {
  DefTIFF_LZWDECOMPFUNC = TIFFLZWDecompress;
  DefTIFF_LZWCOMPFUNC = TIFFLZWCompress;
}
