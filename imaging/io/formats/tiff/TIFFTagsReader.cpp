/*
 * Answers questions about the tags of one TIFF directory by passing them on to the TIFF read
 * functions. Both constructors run Load once, which fills env_ from the stream. Later queries work
 * on that env_ and may go back to the stream for values kept outside the entry, so the stream must
 * outlive the reader.
 */
#include "imaging/io/formats/tiff/TIFFTagsReader.h"

// file_ is declared before stream_, so the file is open by the time stream_ takes its pointer.
TRKTifTagsReader::TRKTifTagsReader(const AnsiString& FileName, std::int32_t ImageIndex)
    : file_(std::make_unique<TImageFileStream>(FileName)), stream_(file_.get()) {
  Load(ImageIndex);
}

TRKTifTagsReader::TRKTifTagsReader(TStream& Stream, std::int32_t ImageIndex) : stream_(&Stream) { Load(ImageIndex); }

TRKTifTagsReader::~TRKTifTagsReader() { TIFFFreeTags(env_); }

void TRKTifTagsReader::Load(std::int32_t ImageIndex) {
  std::int32_t count = 0;
  // After a failed load the entries are dropped, so queries give their absent results instead of
  // using a half-read directory.
  if (!TIFFLoadTags(*stream_, count, ImageIndex, env_)) TIFFFreeTags(env_);
}

bool TRKTifTagsReader::TagExists(std::uint16_t Tag) const { return TIFFFindTAG(Tag, env_) >= 0; }
std::int32_t TRKTifTagsReader::TagLength(std::uint16_t Tag) const { return TIFFGetDataLength(env_, Tag); }
std::int32_t TRKTifTagsReader::GetInteger(std::uint16_t Tag) const { return TIFFReadSingleValDef(env_, Tag, 0); }
double TRKTifTagsReader::GetRational(std::uint16_t Tag) const { return TIFFReadSingleRational(env_, Tag); }
double TRKTifTagsReader::GetRationalIndexed(std::uint16_t Tag, std::int32_t Index) const {
  return TIFFReadRationalIndex(env_, Tag, Index);
}
std::int32_t TRKTifTagsReader::GetIntegerIndexed(std::uint16_t Tag, std::int32_t Index) const {
  return TIFFReadIndexValN(env_, Tag, Index);
}
std::int32_t TRKTifTagsReader::GetIntegerArray(std::uint16_t Tag, std::vector<std::int32_t>& Array) const {
  Array = TIFFReadArrayIntegers(env_, Tag);
  return static_cast<std::int32_t>(Array.size());
}
std::vector<std::uint8_t> TRKTifTagsReader::GetRawData(std::uint16_t Tag) const { return TIFFReadRawData(env_, Tag); }
AnsiString TRKTifTagsReader::GetString(std::uint16_t Tag) const { return TIFFReadString(env_, Tag); }
AnsiString TRKTifTagsReader::GetMiniString(std::uint16_t Tag) const { return TIFFReadMiniString(env_, Tag); }
