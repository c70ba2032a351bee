/*
 * Reads TIFF directories and the values of their entries. TIFFWalkChain follows the links from one
 * directory to the next, counts them and loads the entries of the chosen one into env.IFD; the
 * value readers look tags up there, so a directory has to be loaded first. The last four bytes of
 * an entry hold either the value itself or its offset from env.StreamBase, and most readers choose
 * by the value's total size. Reads at an offset go through ReadAt, which checks them against the
 * stream's size and moves its position. Values that cannot be had come back as empty, zero or the
 * caller's default.
 */
#include "imaging/io/formats/tiff/TIFFTags.h"

#include <array>
#include <cstring>
#include <set>

#include "imaging/io/formats/tiff/TIFFLayout.h"

namespace {

// Reads Count bytes at StreamBase + Offset; false (nothing read) when they are not all there.
bool ReadAt(const TTIFFEnv& env, std::int64_t Offset, void* Buffer, std::int64_t Count) {
  // Summed in 64 bits, so that an offset near 4 GiB fails the size check instead of wrapping round
  // to a place inside the stream.
  const std::int64_t at = static_cast<std::int64_t>(env.StreamBase) + Offset;
  if (Offset < 0 || Count < 0 || at < 0 || at + Count > env.Stream->Size()) return false;
  env.Stream->SetPosition(static_cast<std::int32_t>(at));
  return env.Stream->Read(Buffer, static_cast<std::int32_t>(Count)) == Count;
}

std::uint16_t Word(const TTIFFEnv& env, const std::uint8_t* p) {
  return env.Intel ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t DWord(const TTIFFEnv& env, const std::uint8_t* p) {
  return env.Intel ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24)
                   : (static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
}

const TTIFFTag* FindTag(const TTIFFEnv& env, std::uint16_t Tag) {
  const std::int32_t i = TIFFFindTAG(Tag, env);
  return i < 0 ? nullptr : &env.IFD[static_cast<std::size_t>(i)];
}

// The four bytes of the value field in file order.
std::array<std::uint8_t, 4> InlineBytes(const TTIFFEnv& env, const TTIFFTag& t) {
  // DataPos was read as one number in the file's byte order; this undoes that, since short values
  // are packed from the field's first byte. A big-endian 16-bit 3 is stored as 00 03 00 00 and
  // loaded as 0x00030000; the shifts by 24, 16, 8 and 0 give the same four bytes back, and Word
  // then reads 3 from the first two.
  std::array<std::uint8_t, 4> b{};
  for (int i = 0; i < 4; ++i)
    b[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(env.Intel ? t.DataPos >> (8 * i) : t.DataPos >> (24 - 8 * i));
  return b;
}

// Zero for an unknown type and negative for a count of 2^31 or more, which is held as a signed
// number; callers have to rule out both before using the result as a length.
std::int64_t TotalBytes(const TTIFFTag& t) {
  return static_cast<std::int64_t>(t.DataNum) * TIFFFieldTypeSize(t.DataType);
}

// All value bytes of an entry: from the value field when they fit in it, else from the
// offset; empty when they lie outside the stream.
std::vector<std::uint8_t> ValueBytes(const TTIFFEnv& env, const TTIFFTag& t) {
  const std::int64_t total = TotalBytes(t);
  if (t.DataNum <= 0 || total <= 0) return {};
  if (total <= 4) {
    const auto b = InlineBytes(env, t);
    return {b.begin(), b.begin() + total};
  }
  std::vector<std::uint8_t> bytes;
  // Checked before the resize, so that a damaged count cannot ask for gigabytes of memory.
  if (total > env.Stream->Size()) return {};
  bytes.resize(static_cast<std::size_t>(total));
  if (!ReadAt(env, t.DataPos, bytes.data(), total)) return {};
  return bytes;
}

// A zero denominator counts as 1, so 72/0 gives 72 rather than a division by zero. Index is not
// checked against the entry's count here; TIFFReadRationalIndex does that.
double RationalAt(const TTIFFEnv& env, const TTIFFTag& t, std::int32_t Index) {
  std::uint8_t b[8];
  if (!ReadAt(env, static_cast<std::int64_t>(t.DataPos) + 8LL * Index, b, 8)) return 0;
  const auto num = static_cast<std::int32_t>(DWord(env, b));
  auto den = static_cast<std::int32_t>(DWord(env, b + 4));
  if (den == 0) den = 1;
  return static_cast<double>(num) / den;
}

// The entries are read into a buffer first, so a directory that runs out of the stream leaves
// env.IFD as it was. The 2 skips the count of entries in front of them; each entry is tag, type,
// count and value field, at bytes 0, 2, 4 and 8.
bool LoadEntries(TTIFFEnv& env, std::uint32_t offset, std::uint16_t entries) {
  const std::int64_t entriesBytes = static_cast<std::int64_t>(entries) * kTIFFEntryBytes;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(entriesBytes));
  if (!ReadAt(env, static_cast<std::int64_t>(offset) + 2, raw.data(), entriesBytes)) return false;
  env.IFD.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = raw.data() + i * kTIFFEntryBytes;
    env.IFD[i] = {Word(env, e), Word(env, e + 2), static_cast<std::int32_t>(DWord(env, e + 4)), DWord(env, e + 8)};
  }
  return true;
}

}  // namespace

// The type's code is the index. Codes 0 and above 12 give size 0, which makes TotalBytes zero, and
// ValueBytes then returns nothing.
std::int32_t TIFFFieldTypeSize(std::uint16_t DataType) {
  static constexpr std::int32_t kSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return DataType < 13 ? kSizes[DataType] : 0;
}

// When a tag occurs twice, the first entry wins. The search is linear and does not rely on the
// entries being sorted.
std::int32_t TIFFFindTAG(std::uint16_t Tag, const TTIFFEnv& env) {
  for (std::size_t i = 0; i < env.IFD.size(); ++i)
    if (env.IFD[i].IdTag == Tag) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TIFFGetDataLength(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  return t ? t->DataNum : 0;
}

// Looks at the value field alone and does not follow an offset, so it suits entries whose value
// fits in four bytes. The default stands in for a missing tag only. A signed 16-bit FFFF comes
// back as -1, an unsigned one as 65535.
std::int32_t TIFFReadSingleValDef(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Default) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t) return Default;
  const auto b = InlineBytes(env, *t);
  if (t->DataType == tiffShort || t->DataType == tiffSShort) {
    const std::uint16_t w = Word(env, b.data());
    return t->DataType == tiffSShort ? static_cast<std::int16_t>(w) : w;
  }
  if (t->DataType == tiffByte || t->DataType == tiffSByte) return b[0];
  return static_cast<std::int32_t>(t->DataPos);
}

double TIFFReadSingleRational(const TTIFFEnv& env, std::uint16_t Tag) { return TIFFReadRationalIndex(env, Tag, 0); }

double TIFFReadRationalIndex(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Index) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || Index < 0 || Index >= t->DataNum) return 0;
  return RationalAt(env, *t, Index);
}

// Fetches one element without reading the whole array. Two 16-bit values fill the value field, so
// index 1 is taken from its bytes 2 and 3; with three values (6 bytes) the field is an offset, and
// index 1 is read 2 bytes beyond it.
std::int32_t TIFFReadIndexValN(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Index) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || Index < 0 || Index >= t->DataNum) return 0;
  const std::int32_t size = TIFFFieldTypeSize(t->DataType);
  if (t->DataType != tiffShort && t->DataType != tiffLong) return 0;
  std::uint8_t b[4];
  if (TotalBytes(*t) <= 4) {
    const auto inl = InlineBytes(env, *t);
    std::memcpy(b, inl.data() + size * Index, static_cast<std::size_t>(size));
  } else if (!ReadAt(env, static_cast<std::int64_t>(t->DataPos) + static_cast<std::int64_t>(size) * Index, b, size)) {
    return 0;
  }
  return size == 2 ? Word(env, b) : static_cast<std::int32_t>(DWord(env, b));
}

std::vector<std::uint8_t> TIFFReadValueBytes(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  return t ? ValueBytes(env, *t) : std::vector<std::uint8_t>();
}

// All or nothing: an array that is not wholly inside the stream gives an empty vector, not its
// first part. Past the empty check, the buffer holds DataNum elements of the type's size, so the
// loop needs no further bounds check.
std::vector<std::int32_t> TIFFReadArrayIntegers(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || (t->DataType != tiffShort && t->DataType != tiffLong)) return {};
  const auto bytes = ValueBytes(env, *t);
  if (bytes.empty()) return {};
  const std::int32_t size = TIFFFieldTypeSize(t->DataType);
  std::vector<std::int32_t> values(static_cast<std::size_t>(t->DataNum));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint8_t* p = bytes.data() + i * static_cast<std::size_t>(size);
    values[i] = size == 2 ? Word(env, p) : static_cast<std::int32_t>(DWord(env, p));
  }
  return values;
}

std::vector<std::uint8_t> TIFFReadRawData(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || t->DataNum <= 0) return {};
  std::int64_t total = TotalBytes(*t);
  if (total <= 4) return ValueBytes(env, *t);
  // Unlike ValueBytes, this keeps what there is of a block that runs past the end: an entry of
  // 1000 bytes starting 600 before the end of the stream gives 600.
  const std::int64_t available = env.Stream->Size() - (static_cast<std::int64_t>(env.StreamBase) + t->DataPos);
  total = std::min(total, available);
  if (total <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(total));
  if (!ReadAt(env, t->DataPos, bytes.data(), total)) return {};
  return bytes;
}

// The count is taken as bytes whatever the entry's type, and a terminating zero that the count
// includes stays in the string.
AnsiString TIFFReadString(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || t->DataNum <= 0) return {};
  // Strings of up to four bytes are held in the entry, as for every other type.
  if (t->DataNum <= 4) {
    const auto b = InlineBytes(env, *t);
    return AnsiString(reinterpret_cast<const char*>(b.data()), static_cast<std::size_t>(t->DataNum));
  }
  // The count is checked against the stream before anything is allocated for it.
  if (t->DataNum > env.Stream->Size()) return {};
  AnsiString s(static_cast<std::size_t>(t->DataNum), '\0');
  if (!ReadAt(env, t->DataPos, s.data(), t->DataNum)) return {};
  return s;
}

// Serves only strings held in the entry itself; a longer one gives an empty string and the stream
// is not touched.
AnsiString TIFFReadMiniString(const TTIFFEnv& env, std::uint16_t Tag) {
  const TTIFFTag* t = FindTag(env, Tag);
  if (!t || t->DataNum <= 0 || t->DataNum > 4) return {};
  const auto b = InlineBytes(env, *t);
  return AnsiString(reinterpret_cast<const char*>(b.data()), static_cast<std::size_t>(t->DataNum));
}

// Index counts from 0, and -1 matches no page, so the chain is only counted. The walk goes on
// after the chosen page is loaded, because Count is to cover the whole chain. The set of visited
// offsets ends a chain that links back to itself: such a page is counted once and the chain does
// not pass for cut.
bool TIFFWalkChain(TTIFFEnv& env, std::uint32_t FirstOffset, std::int32_t Index, std::int32_t& Count) {
  env.IFD.clear();
  env.ChainCut = false;
  Count = 0;
  bool loaded = false;
  std::set<std::uint32_t> visited;
  std::uint32_t offset = FirstOffset;
  while (offset != 0 && visited.insert(offset).second) {
    std::uint8_t b[4];
    // Assumed cut until the link to the next page has been read, so each break below leaves the
    // flag set. A page whose entries are whole but whose link is missing is still loaded, though
    // not counted.
    env.ChainCut = true;
    if (!ReadAt(env, offset, b, 2)) break;
    const std::uint16_t entries = Word(env, b);
    const std::int64_t entriesBytes = static_cast<std::int64_t>(entries) * kTIFFEntryBytes;
    if (Count == Index) {
      if (!LoadEntries(env, offset, entries)) break;
      loaded = true;
    }
    if (!ReadAt(env, static_cast<std::int64_t>(offset) + 2 + entriesBytes, b, 4)) break;
    env.ChainCut = false;
    offset = DWord(env, b);
    ++Count;
  }
  return loaded;
}

bool TIFFLoadIFDAt(TTIFFEnv& env, std::uint32_t Offset, std::uint32_t& Next) {
  env.IFD.clear();
  std::uint8_t b[4];
  if (!ReadAt(env, Offset, b, 2)) return false;
  const std::uint16_t entries = Word(env, b);
  if (!LoadEntries(env, Offset, entries) ||
      !ReadAt(env, static_cast<std::int64_t>(Offset) + 2 + static_cast<std::int64_t>(entries) * kTIFFEntryBytes, b, 4)) {
    env.IFD.clear();
    return false;
  }
  Next = DWord(env, b);
  return true;
}

// Discards whatever env held and takes the stream's current position as the base of all offsets,
// so the stream must stand at the TIFF's first byte. With IFDIndex -1 the result is false even for
// a good file, while IFDCount and env.ChainCut are still filled in.
bool TIFFLoadTags(TStream& Stream, std::int32_t& IFDCount, std::int32_t IFDIndex, TTIFFEnv& env) {
  env = TTIFFEnv{};
  env.Stream = &Stream;
  env.StreamBase = Stream.Position();
  IFDCount = 0;
  std::uint8_t header[kTIFFHeaderBytes];
  if (Stream.Read(header, kTIFFHeaderBytes) != kTIFFHeaderBytes) return false;
  if (header[0] == 'I' && header[1] == 'I')
    env.Intel = true;
  else if (!(header[0] == 'M' && header[1] == 'M'))
    return false;
  return TIFFWalkChain(env, DWord(env, header + 4), IFDIndex, IFDCount);
}

void TIFFFreeTags(TTIFFEnv& env) { env.IFD.clear(); }
