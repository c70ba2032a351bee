#pragma once
// Operations on multi-image files as a whole: counting the pages of TIFF and icon files,
// deleting TIFF pages, and copying single TIFF pages between files or streams. They open
// the files and leave the work to the format filters' page services. Every file opened is
// closed again; a file that cannot be opened or created raises the file stream's error.
// The GIF frames are counted, deleted and tested for looping by the GIF filter's own file
// operations, offered here with the others (they answer 0 or false for unreadable files).

#include <cstdint>
#include <vector>

#include "imaging/io/formats/gif/GifPages.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

std::int32_t EnumTIFFStream(TStream& Stream);
std::int32_t EnumICOIm(const AnsiString& FileName);

// Both build the file without the pages and replace the old one with it in one safe save
// (see TSafeFileStream); they return the pages left (0 when the file was no TIFF, or a page
// of it lay outside it, and it was left as it was). The group form deletes exactly the pages
// listed, in any order.
std::int32_t DeleteTIFFIm(const AnsiString& FileName, std::int32_t Index);
std::int32_t DeleteTIFFImGroup(const AnsiString& FileName, const std::vector<std::int32_t>& Indexes);

// Writes page Index of the source TIFF as a one-page TIFF to the output; the output file is
// replaced. The file form raises EInvalidGraphic, naming the file and why, for a source that
// is no TIFF, has no page Index or a page that cannot be copied; the output then stays as it
// was.
void ExtractTIFFImageStream(TStream& Source, TStream& Output, std::int32_t Index);
void ExtractTIFFImageFile(const AnsiString& SourceFile, const AnsiString& OutputFile, std::int32_t Index);

// Writes to the output the TIFF of the first source with the pages of the second inserted
// before page Index. The file form refuses as extraction does, and also an Index beyond the
// page after the last and two files of different byte orders.
void InsertTIFFImageStream(TStream& Source, TStream& Inserted, TStream& Output, std::int32_t Index);
void InsertTIFFImageFile(const AnsiString& SourceFile, const AnsiString& InsertedFile, const AnsiString& OutputFile,
                         std::int32_t Index);
