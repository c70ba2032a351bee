// The text naming the format and variant of the file last read, as the open dialog shows it.
#include <algorithm>
#include <cctype>

#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/metadata/IOParamsVals.h"

namespace {

// Values of FileType that can have a variant word. GetFileTypeStr looks the same value up in the
// format registry, so these numbers must agree with the registry's.
constexpr std::int32_t kTIFF = 1, kGIF = 2, kJPEG = 3, kPCX = 4, kBMP = 5, kPNG = 8, kTGA = 11, kJP2 = 13, kJ2K = 14;

// The word of an enumeration value, nothing for a value past the table.
template <std::size_t N>
const char* WordOf(const char* const (&Words)[N], unsigned Value) {
  // Keeps a value past the table from indexing beyond it. ioTIFF_UNKNOWN is 9 while the TIFF table
  // holds words 0 to 8, so it gives an empty word.
  return Value < N ? Words[Value] : "";
}

// Each table is indexed by the enumeration value itself, so its order must follow the declaration
// in IOParamsVals.h. Words start with a space because the caller appends them directly.
const char* VariantWord(const TIOParamsVals& P) {
  static const char* const kTIFFWords[] = {" Uncompressed", " Huffman",      " Group 3 Fax",
                                           " Group 3 Fax 2D", " Group 4 Fax", " LZW",
                                           " Jpeg v.5",     " Jpeg",         " PackBits RLE"};
  static const char* const kJPEGWords[] = {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"};
  static const char* const kBMPWords[] = {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"};
  static const char* const kJ2000Words[] = {" Gray level", " RGB", " YCbCr"};
  switch (P.FileType) {
    case kTIFF:
      return WordOf(kTIFFWords, P.TIFF_Compression);
    case kGIF:
      return P.GIF_Interlaced ? " Interlaced" : "";
    case kJPEG:
      return WordOf(kJPEGWords, P.JPEG_ColorSpace);
    case kPCX:
      return P.PCX_Compression == ioPCX_UNCOMPRESSED ? " Uncompressed" : "";
    case kBMP:
      return WordOf(kBMPWords, P.BMP_Version);
    case kPNG:
      return P.PNG_Interlaced ? " Interlaced" : "";
    case kTGA:
      return P.TGA_Compressed ? " Compressed" : " Uncompressed";
    case kJP2:
    case kJ2K:
      return WordOf(kJ2000Words, P.J2000_ColorSpace);
    default:
      return "";
  }
}

}  // namespace

AnsiString TIOParamsVals::GetFileTypeStr() const {
  AnsiString text;
  if (const PRKFileFormatInfo info = RKFileFormatGetInfo(FileType)) {
    AnsiString extension = RKFileFormatGetExt(FileType, 0);
    // The character goes through unsigned char because toupper is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    text = info->FullName + " (" + extension + ")";
  }
  return text + VariantWord(*this);
}
