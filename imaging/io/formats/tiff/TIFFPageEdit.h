#pragma once
// Editing the pages of TIFF files without decoding them: deleting pages, extracting one,
// inserting all pages of one file into another. Directories are rebuilt with their strips
// or tiles, their values and their EXIF, GPS and interoperability directories moved to the
// new layout; a file keeps its byte order.
//
// A source that is not a TIFF ("II" or "MM"), a page whose strips, byte counts or values
// do not lie in the stream, and pages of two byte orders are refused: nothing is written.

#include <cstdint>

#include "platform/rtl/objects/Streams.h"

// Why a page edit built nothing.
enum class TTIFFPageRefusal { None, NotATIFF, PagesNotATIFF, ByteOrdersDiffer, Damaged, PagesDamaged };

// A page edit's whole result, built in memory before anything is written, so that a file is
// changed only by a finished edit and a caller can refuse one whose page index lies outside
// the source.
struct TTIFFPageEdit {
  TTIFFPageRefusal Refusal = TTIFFPageRefusal::None;
  // The pages of the edited TIFF (the first stream), as far as they were walked.
  std::int32_t SourcePages = 0;
  // The pages of the result.
  std::int32_t Kept = 0;
  // The rebuilt file, when not refused.
  TMemoryStream Bytes;
};

// The edits below, built: the TIFF of Stream from its position without the pages listed;
// page Index of the TIFF of Stream (from position 0) alone; the TIFF of Stream with all
// pages of Pages (both from position 0) inserted before page Index.
TTIFFPageEdit TIFFDeletePages(TStream& Stream, const std::int32_t* Pages, std::int32_t Count);
TTIFFPageEdit TIFFExtractPage(TStream& Stream, std::int32_t Index);
TTIFFPageEdit TIFFInsertPages(TStream& Stream, TStream& Pages, std::int32_t Index);

// Deletes page Index of the TIFF that the stream holds from its position to its end;
// returns the number of pages left (0 when refused, the stream unchanged).
std::int32_t _DeleteTIFFImStream(TStream& Stream, std::int32_t Index);
// Deletes the pages whose indexes stand in Pages, in any order (indexes beyond the last page
// delete nothing); returns the number of pages kept. The rebuilt file
// replaces the old one only when it is complete.
std::int32_t _DeleteTIFFImStreamGroup(TStream& Stream, const std::int32_t* Pages, std::int32_t Count);
// Writes page Index of the TIFF in Stream (from position 0) as a one-page TIFF into Dest at
// its position; an index beyond the last page gives a file without pages.
void _ExtractTIFFImStream(TStream& Stream, std::int32_t Index, TStream& Dest);
// Writes into Dest the TIFF of Stream with all pages of the TIFF in Pages inserted before
// page Index (both read from position 0); an index above the page count inserts nothing.
void _InsertTIFFImStream(TStream& Stream, TStream& Pages, std::int32_t Index, TStream& Dest);
