#pragma once
// The directories (IFDs) of a TIFF file and the access to their entries.
//
// Every offset in a file counts from StreamBase. Entries of big-endian ("MM") files are held
// with tag, type, count and value converted to numbers, except that a value of up to four
// bytes stays as the file laid it out: one SHORT sits in the low half of DataPos for "II"
// and in the high half for "MM". Reads through these functions never leave the stream:
// values beyond its end read as absent.

#include <cstdint>
#include <vector>

#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

enum TTIFFFieldType : std::uint16_t {
  tiffByte = 1,
  tiffAscii,
  tiffShort,
  tiffLong,
  tiffRational,
  tiffSByte,
  tiffUndefined,
  tiffSShort,
  tiffSLong,
  tiffSRational,
  tiffFloat,
  tiffDouble
};

struct TTIFFTag {
  std::uint16_t IdTag;
  std::uint16_t DataType;
  std::int32_t DataNum;
  std::uint32_t DataPos;
};

struct TTIFFEnv {
  bool Intel = false;
  TStream* Stream = nullptr;
  std::vector<TTIFFTag> IFD;
  std::int32_t StreamBase = 0;
  // The last walk of the chain ended at a directory that does not fit the stream (the file
  // was cut, or an offset is damaged) rather than at an offset of 0 or one already visited.
  bool ChainCut = false;

  std::int32_t NumTags() const { return static_cast<std::int32_t>(IFD.size()); }
};

// Bytes of one value of a field type; 0 for types outside 1 to 12.
std::int32_t TIFFFieldTypeSize(std::uint16_t DataType);

// Index of the first entry with the tag; -1 when absent.
std::int32_t TIFFFindTAG(std::uint16_t Tag, const TTIFFEnv& env);
std::int32_t TIFFGetDataLength(const TTIFFEnv& env, std::uint16_t Tag);
// The value held in the entry (a SHORT from its half); Default when absent.
std::int32_t TIFFReadSingleValDef(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Default);
// Numerator / denominator as signed numbers, a denominator of 0 counting as 1; 0 when absent.
double TIFFReadSingleRational(const TTIFFEnv& env, std::uint16_t Tag);
double TIFFReadRationalIndex(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Index);
// Value Index of a SHORT or LONG tag; 0 for other types, absent tags and indexes outside.
std::int32_t TIFFReadIndexValN(const TTIFFEnv& env, std::uint16_t Tag, std::int32_t Index);
// The DataNum values of the entry's type as bytes in file order, from the entry when they fit
// in it; empty when absent or when they are not all in the stream (a count of 0 or beyond
// 2^31 - 1 included).
std::vector<std::uint8_t> TIFFReadValueBytes(const TTIFFEnv& env, std::uint16_t Tag);
// All values of a SHORT or LONG tag; empty when absent or when they do not fit the stream.
std::vector<std::int32_t> TIFFReadArrayIntegers(const TTIFFEnv& env, std::uint16_t Tag);
// DataNum values of the entry's type as bytes, cut to what the stream holds; empty when
// absent.
std::vector<std::uint8_t> TIFFReadRawData(const TTIFFEnv& env, std::uint16_t Tag);
// DataNum bytes as they are (a terminating zero stays), from the entry when they fit in
// it, else from the offset; empty when absent.
AnsiString TIFFReadString(const TTIFFEnv& env, std::uint16_t Tag);
// Up to four bytes held in the entry, in file order; empty when absent or longer.
AnsiString TIFFReadMiniString(const TTIFFEnv& env, std::uint16_t Tag);

// Walks the chain of directories from FirstOffset and loads the one at Index (from 0) into
// env.IFD. Returns whether it was loaded; Count receives the number of directories whose
// next-offset field was read. The walk ends at an offset of 0, at the stream's end, at an
// offset already visited and at a directory that does not fit the stream (env.ChainCut).
bool TIFFWalkChain(TTIFFEnv& env, std::uint32_t FirstOffset, std::int32_t Index, std::int32_t& Count);

// Loads the directory at Offset into env.IFD and reads its next-offset field into Next;
// false when the directory or its next-offset field lies outside the stream.
bool TIFFLoadIFDAt(TTIFFEnv& env, std::uint32_t Offset, std::uint32_t& Next);

// Reads the 8-byte header at the stream's position (offsets count from there) and loads
// directory IFDIndex; false for a byte order other than "II" and "MM" or a missing directory.
bool TIFFLoadTags(TStream& Stream, std::int32_t& IFDCount, std::int32_t IFDIndex, TTIFFEnv& env);
void TIFFFreeTags(TTIFFEnv& env);
