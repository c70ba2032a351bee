#include "imaging/io/multipage/MultiPageFiles.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/tiff/TIFFPageEdit.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "platform/gfx/InvalidGraphic.h"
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

// A page edit is built whole from sources that are closed again before its output is
// replaced, in one commit; a refused edit raises before anything is created.
void SaveEdit(const AnsiString& OutputFile, TTIFFPageEdit& Edit) {
  SaveFileSafely(OutputFile, [&](TStream& output) { output.CopyFrom(Edit.Bytes, 0); });
}

std::string Quoted(const AnsiString& FileName) { return "\"" + FileName + "\""; }

// Raises what a refused edit of Source (and Pages, for an insertion) tells.
void RaiseIfRefused(const TTIFFPageEdit& Edit, const AnsiString& Source, const AnsiString& Pages = {}) {
  switch (Edit.Refusal) {
    case TTIFFPageRefusal::None:
      return;
    case TTIFFPageRefusal::NotATIFF:
      throw EInvalidGraphic(Quoted(Source) + " is not a TIFF file.");
    case TTIFFPageRefusal::PagesNotATIFF:
      throw EInvalidGraphic(Quoted(Pages) + " is not a TIFF file.");
    case TTIFFPageRefusal::ByteOrdersDiffer:
      throw EInvalidGraphic(Quoted(Source) + " and " + Quoted(Pages) + " store their numbers in other byte orders.");
    case TTIFFPageRefusal::Damaged:
      throw EInvalidGraphic(Quoted(Source) + " has a page whose data lie outside the file.");
    case TTIFFPageRefusal::PagesDamaged:
      throw EInvalidGraphic(Quoted(Pages) + " has a page whose data lie outside the file.");
  }
}

// Pages are counted from 0; an insertion may also go after the last one.
void RefuseMissingPage(const TTIFFPageEdit& Edit, const AnsiString& Source, std::int32_t Index, std::int32_t Last) {
  if (Index >= 0 && Index <= Last) return;
  throw EInvalidGraphic(Quoted(Source) + " has no page " + std::to_string(Index) + " (it has " +
                        std::to_string(Edit.SourcePages) + (Edit.SourcePages == 1 ? " page)." : " pages)."));
}

}  // namespace

std::int32_t EnumTIFFStream(TStream& Stream) { return _EnumTIFFImStream(Stream); }

std::int32_t EnumICOIm(const AnsiString& FileName) {
  TImageFileStream file(FileName);
  return _EnumICOImStream(file);
}

std::int32_t DeleteTIFFIm(const AnsiString& FileName, std::int32_t Index) {
  return DeleteTIFFImGroup(FileName, {Index});
}

std::int32_t DeleteTIFFImGroup(const AnsiString& FileName, const std::vector<std::int32_t>& Indexes) {
  TTIFFPageEdit edit = [&] {
    TImageFileStream file(FileName);
    return TIFFDeletePages(file, Indexes.data(), static_cast<std::int32_t>(Indexes.size()));
  }();
  if (edit.Refusal != TTIFFPageRefusal::None) return 0;
  SaveEdit(FileName, edit);
  return edit.Kept;
}

void ExtractTIFFImageStream(TStream& Source, TStream& Output, std::int32_t Index) {
  _ExtractTIFFImStream(Source, Index, Output);
}

void ExtractTIFFImageFile(const AnsiString& SourceFile, const AnsiString& OutputFile, std::int32_t Index) {
  TTIFFPageEdit edit = [&] {
    TImageFileStream source(SourceFile);
    RefuseOutputThatIsASource(OutputFile, {&SourceFile});
    return TIFFExtractPage(source, Index);
  }();
  RaiseIfRefused(edit, SourceFile);
  RefuseMissingPage(edit, SourceFile, Index, edit.SourcePages - 1);
  SaveEdit(OutputFile, edit);
}

void InsertTIFFImageStream(TStream& Source, TStream& Inserted, TStream& Output, std::int32_t Index) {
  _InsertTIFFImStream(Source, Inserted, Index, Output);
}

void InsertTIFFImageFile(const AnsiString& SourceFile, const AnsiString& InsertedFile, const AnsiString& OutputFile,
                         std::int32_t Index) {
  TTIFFPageEdit edit = [&] {
    TImageFileStream source(SourceFile);
    TImageFileStream inserted(InsertedFile);
    RefuseOutputThatIsASource(OutputFile, {&SourceFile, &InsertedFile});
    return TIFFInsertPages(source, inserted, Index);
  }();
  RaiseIfRefused(edit, SourceFile, InsertedFile);
  RefuseMissingPage(edit, SourceFile, Index, edit.SourcePages);
  SaveEdit(OutputFile, edit);
}
