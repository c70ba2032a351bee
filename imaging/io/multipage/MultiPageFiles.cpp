#include "imaging/io/multipage/MultiPageFiles.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/tiff/TIFFPageEdit.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// Creating an output that is one of the files being read would empty that file before a
// byte of it was read, and no share mode on this platform stops it: such an output is
// refused before anything is created. Names are compared by what they point to.
void RefuseOutputThatIsASource(const AnsiString& OutputFile, std::initializer_list<const AnsiString*> Sources) {
  for (const AnsiString* source : Sources) {
    std::error_code ignored;
    if (std::filesystem::equivalent(*source, OutputFile, ignored))
      throw EFCreateError("Cannot create file \"" + OutputFile + "\". It is a file being read.");
  }
}

}  // namespace

std::int32_t EnumTIFFStream(TStream& Stream) { return _EnumTIFFImStream(Stream); }

std::int32_t EnumICOIm(const AnsiString& FileName) {
  TImageFileStream file(FileName);
  return _EnumICOImStream(file);
}

std::int32_t DeleteTIFFIm(const AnsiString& FileName, std::int32_t Index) {
  TImageFileStream file(FileName, fmOpenReadWrite);
  return _DeleteTIFFImStream(file, Index);
}

std::int32_t DeleteTIFFImGroup(const AnsiString& FileName, const std::vector<std::int32_t>& Indexes) {
  TImageFileStream file(FileName, fmOpenReadWrite);
  return _DeleteTIFFImStreamGroup(file, Indexes.data(), static_cast<std::int32_t>(Indexes.size()));
}

void ExtractTIFFImageStream(TStream& Source, TStream& Output, std::int32_t Index) {
  _ExtractTIFFImStream(Source, Index, Output);
}

void ExtractTIFFImageFile(const AnsiString& SourceFile, const AnsiString& OutputFile, std::int32_t Index) {
  TImageFileStream source(SourceFile);
  RefuseOutputThatIsASource(OutputFile, {&SourceFile});
  SaveFileSafely(OutputFile, [&](TStream& output) { _ExtractTIFFImStream(source, Index, output); });
}

void InsertTIFFImageStream(TStream& Source, TStream& Inserted, TStream& Output, std::int32_t Index) {
  _InsertTIFFImStream(Source, Inserted, Index, Output);
}

void InsertTIFFImageFile(const AnsiString& SourceFile, const AnsiString& InsertedFile, const AnsiString& OutputFile,
                         std::int32_t Index) {
  TImageFileStream source(SourceFile);
  TImageFileStream inserted(InsertedFile);
  RefuseOutputThatIsASource(OutputFile, {&SourceFile, &InsertedFile});
  SaveFileSafely(OutputFile, [&](TStream& output) { _InsertTIFFImStream(source, inserted, Index, output); });
}
