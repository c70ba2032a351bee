/*
 * Keeps the one list of image formats, built on first use and then changed in place by adding,
 * removing and the GIF update. Records are held through unique_ptr, so a pointer handed out by a
 * lookup survives later additions but not the removal of its record. Extension lists stay a single
 * text that is split anew on each query. Nothing here takes a lock, so callers must keep changes
 * from overlapping with other uses across threads.
 */
#include "imaging/io/formats/FileFormats.h"

#include <algorithm>
#include <cctype>

#include "imaging/io/formats/LZWHooks.h"

namespace {

constexpr std::int32_t kGIFFileType = 2;

// The built-in formats are read and written by the I/O component's own methods; a dispatcher
// that falls back on the registry for one of them gets a call that does nothing.
void ReadPlaceholder(TStream&, TRKBitmap&, TIOParamsVals&, TProgressRec&, bool) {}
void WritePlaceholder(TStream&, TRKBitmap&, TIOParamsVals&, TProgressRec&) {}
bool TryPlaceholder(TStream&) { return false; }

using Registry = std::vector<std::unique_ptr<TRKFileFormatInfo>>;

Registry& TheRegistry() {
  // A function-local static is built on the first call, so code running during static
  // initialisation can already use the registry.
  static Registry registry = [] {
    struct BuiltIn {
      std::int32_t type;
      const char* name;
      const char* extensions;
      bool writable;
    };
    static constexpr BuiltIn kBuiltIns[] = {
        {1, "TIFF Bitmap", "TIF;TIFF;FAX;G3N;G3F", true},
        {2, "CompuServe Bitmap", "GIF", true},
        {3, "JPEG Bitmap", "JPG;JPEG;JPE", true},
        {4, "PaintBrush", "PCX", true},
        {5, "Windows Bitmap", "BMP;DIB;RLE", true},
        {6, "Windows Icon", "ICO", true},
        {7, "Windows Cursor", "CUR", false},
        {8, "Portable Network Graphics", "PNG", true},
        {9, "Windows Metafile", "WMF", false},
        {10, "Enhanced Windows Metafile", "EMF", false},
        {11, "Targa Bitmap", "TGA;TARGA;VDA;ICB;VST;PIX", true},
        {12, "Portable Pixmap, GreyMap, BitMap", "PXM;PPM;PGM;PBM", true},
        {13, "JPEG2000", "JP2", true},
        {14, "JPEG2000 Code Stream", "J2K;JPC;J2C", true},
    };
    Registry made;
    for (const BuiltIn& b : kBuiltIns) {
      // A null write function marks the format as read-only, as for CUR, WMF and EMF; the read and
      // test placeholders are set for every entry.
      made.push_back(std::make_unique<TRKFileFormatInfo>(TRKFileFormatInfo{
          b.type, b.name, b.extensions, ReadPlaceholder, b.writable ? WritePlaceholder : nullptr, TryPlaceholder}));
    }
    return made;
  }();
  return registry;
}

// toupper is undefined for negative values other than EOF, hence the casts to unsigned char. Texts
// of different length compare unequal.
bool SameTextAscii(const AnsiString& a, const AnsiString& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// Extension N of a ";"-separated list; empty once the list runs out.
AnsiString ExtensionAt(const AnsiString& Extensions, std::int32_t N) {
  std::size_t start = 0;
  AnsiString taken;
  for (std::int32_t i = 0; i <= N; ++i) {
    if (start >= Extensions.size()) return {};
    // Without a further ";" find gives npos, which min turns into the end of the text. For
    // "TIF;TIFF", N = 1 takes characters 0 to 2, then 4 to 7; N = 2 finds start at 9, past the
    // size of 8, and gives an empty text.
    const std::size_t end = std::min(Extensions.find(';', start), Extensions.size());
    taken = Extensions.substr(start, end - start);
    start = end + 1;
  }
  return taken;
}

// An empty entry looks the same as the list's end, so "JPG;;JPE" counts as 1 and lookups by
// extension do not reach JPE.
std::int32_t ExtensionCount(const AnsiString& Extensions) {
  std::int32_t n = 0;
  while (!ExtensionAt(Extensions, n).empty()) ++n;
  return n;
}

}  // namespace

const std::vector<std::unique_ptr<TRKFileFormatInfo>>& rkgFileFormats() { return TheRegistry(); }

PRKFileFormatInfo RKFileFormatGetInfo(std::int32_t FileType) {
  for (const auto& info : TheRegistry()) {
    if (info->FileType == FileType) return info.get();
  }
  return nullptr;
}

PRKFileFormatInfo RKFileFormatGetInfo2(const AnsiString& Extension) {
  if (Extension.empty()) return nullptr;
  for (const auto& info : TheRegistry()) {
    const std::int32_t count = ExtensionCount(info->Extensions);
    for (std::int32_t n = 0; n < count; ++n) {
      if (SameTextAscii(ExtensionAt(info->Extensions, n), Extension)) return info.get();
    }
  }
  return nullptr;
}

std::int32_t RKFileFormatGetExtCount(std::int32_t FileType) {
  const PRKFileFormatInfo info = RKFileFormatGetInfo(FileType);
  return info ? ExtensionCount(info->Extensions) : 0;
}

AnsiString RKFileFormatGetExt(std::int32_t FileType, std::int32_t N) {
  const PRKFileFormatInfo info = RKFileFormatGetInfo(FileType);
  return info && N >= 0 ? ExtensionAt(info->Extensions, N) : AnsiString();
}

void RKFileFormatAdd(const TRKFileFormatInfo& Info) {
  auto copy = std::make_unique<TRKFileFormatInfo>(Info);
  // The cut goes by length alone, so it can fall inside the last extension, which is then stored
  // shortened.
  copy->FullName.resize(std::min(copy->FullName.size(), kFileFormatTextLength));
  copy->Extensions.resize(std::min(copy->Extensions.size(), kFileFormatTextLength));
  TheRegistry().push_back(std::move(copy));
}

void RKFileFormatRemove(std::int32_t FileType) {
  Registry& registry = TheRegistry();
  const auto it = std::find_if(registry.begin(), registry.end(),
                               [FileType](const auto& info) { return info->FileType == FileType; });
  // Erasing frees the record, so pointers to it must no longer be used. If another record of the
  // same type was added later, it now answers lookups by type.
  if (it != registry.end()) registry.erase(it);
}

void RKUpdateGIFStatus() {
  const PRKFileFormatInfo gif = RKFileFormatGetInfo(kGIFFileType);
  if (!gif) return;
  // The hooks themselves are not stored, since their signatures differ; a non-null placeholder
  // only signals that the operation is offered.
  gif->ReadFunction = DefGIF_LZWDECOMPFUNC ? ReadPlaceholder : nullptr;
  gif->WriteFunction = DefGIF_LZWCOMPFUNC ? WritePlaceholder : nullptr;
}

bool RKFileFormatIsPlaceholder(const TRKFileFormatInfo& Info) {
  // One match is enough, because single functions may be null: a GIF record with neither hook
  // installed is still known by its TryFunction.
  return Info.ReadFunction == ReadPlaceholder || Info.WriteFunction == WritePlaceholder ||
         Info.TryFunction == TryPlaceholder;
}
