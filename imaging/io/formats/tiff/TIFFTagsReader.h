#pragma once
// One directory of a TIFF file or stream, loaded for questions about its tags.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/io/formats/tiff/TIFFTags.h"
#include "imaging/model/containers/ImageFileStream.h"
#include "platform/rtl/objects/Classes.h"

class TRKTifTagsReader : public TObject {
 public:
  // Opens the file for reading, denying writes to others (the file stream's error when it
  // cannot be opened), and loads directory ImageIndex.
  TRKTifTagsReader(const AnsiString& FileName, std::int32_t ImageIndex);
  // Stream stands at the TIFF's header; offsets count from there. The stream stays the
  // caller's.
  TRKTifTagsReader(TStream& Stream, std::int32_t ImageIndex);
  ~TRKTifTagsReader() override;

  // A directory that could not be loaded has no tags: each is absent.
  bool TagExists(std::uint16_t Tag) const;
  std::int32_t TagLength(std::uint16_t Tag) const;
  std::int32_t GetInteger(std::uint16_t Tag) const;
  double GetRational(std::uint16_t Tag) const;
  double GetRationalIndexed(std::uint16_t Tag, std::int32_t Index) const;
  std::int32_t GetIntegerIndexed(std::uint16_t Tag, std::int32_t Index) const;
  std::int32_t GetIntegerArray(std::uint16_t Tag, std::vector<std::int32_t>& Array) const;
  // Empty when the tag is absent.
  std::vector<std::uint8_t> GetRawData(std::uint16_t Tag) const;
  AnsiString GetString(std::uint16_t Tag) const;
  AnsiString GetMiniString(std::uint16_t Tag) const;

 private:
  void Load(std::int32_t ImageIndex);

  std::unique_ptr<TFileStream> file_;
  TStream* stream_;
  TTIFFEnv env_;
};
