#include "imaging/io/formats/tiff/TIFFPageEdit.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/tiff/TIFFLayout.h"
#include "imaging/io/formats/tiff/TIFFTags.h"

namespace {

constexpr std::uint16_t kTypeIFD = 13;
// Where the header names the first directory.
constexpr std::uint32_t kFirstIFDField = 4;

// EXIF holds its interoperability directory one level down.
constexpr std::int32_t kDeepestSubIFD = 2;
// An edit copies each byte of a sound file about once: old-style JPEG pages copy their
// stream and the strips inside it again, and pages may share a table. Far more is a file
// whose entries all name one large block, which would fill gigabytes.
constexpr std::int64_t kLargestCopyExpansion = 4;
constexpr std::int64_t kCopySlackBytes = 1 << 20;

bool SubIFDTag(std::uint16_t tag) { return tag == kExifIFD || tag == kGpsIFD || tag == kInteroperabilityIFD; }

std::int64_t TypeSize(std::uint16_t type) { return type == kTypeIFD ? 4 : TIFFFieldTypeSize(type); }

// Numbers in a file's byte order.
struct ByteOrder {
  bool intel;
  void Word(std::uint8_t* p, std::uint32_t v) const {
    p[intel ? 0 : 1] = static_cast<std::uint8_t>(v);
    p[intel ? 1 : 0] = static_cast<std::uint8_t>(v >> 8);
  }
  void Dword(std::uint8_t* p, std::uint32_t v) const {
    for (int i = 0; i < 4; ++i) p[intel ? i : 3 - i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

struct CopiedEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint8_t value[kTIFFInlineBytes];
};

// Rebuilds directories of one source into an output that starts with the TIFF header.
class PageCopier {
 public:
  PageCopier(TStream& source, std::int32_t base)
      : copyBudget_(kLargestCopyExpansion * (std::int64_t{source.Size()} - base) + kCopySlackBytes) {
    env_.Stream = &source;
    env_.StreamBase = base;
  }
  // Where the copied pages go.
  void Into(TMemoryStream& out) { out_ = &out; }

  // Reads the header; false for anything but "II" or "MM".
  bool Open(std::uint8_t header[4]) {
    TStream& s = *env_.Stream;
    s.SetPosition(env_.StreamBase);
    if (s.Read(header, 4) != 4) return false;
    if (header[0] == 'I' && header[1] == 'I')
      env_.Intel = true;
    else if (!(header[0] == 'M' && header[1] == 'M'))
      return false;
    std::uint8_t first[4];
    if (s.Read(first, 4) != 4) return false;
    first_ = env_.Intel ? LeDword(first)
                        : static_cast<std::uint32_t>(first[0]) << 24 | first[1] << 16 | first[2] << 8 | first[3];
    return true;
  }
  bool Intel() const { return env_.Intel; }

  // Calls Page(index) for each directory in chain order, with the directory loaded; stops
  // at an offset of 0, at one already visited and at a directory outside the stream. False
  // when Page refused.
  bool Walk(const std::function<bool(std::int32_t)>& Page) {
    std::set<std::uint32_t> visited;
    std::int32_t index = 0;
    for (std::uint32_t offset = first_; offset != 0 && visited.insert(offset).second; ++index) {
      std::uint32_t next = 0;
      if (!TIFFLoadIFDAt(env_, offset, next)) break;
      if (!Page(index)) return false;
      offset = next;
    }
    return true;
  }

  // Copies the loaded directory to the output's end and links it from the pending field.
  bool CopyPage(std::uint32_t& pending) {
    const TTIFFEnv page = env_;
    std::uint32_t at = 0;
    if (!CopyDirectory(page, 0, at)) return false;
    Patch(pending, at);
    pending = at + 2 + static_cast<std::uint32_t>(page.IFD.size()) * kTIFFEntryBytes;
    return true;
  }

  void Patch(std::uint32_t field, std::uint32_t value) {
    std::uint8_t b[4];
    Order().Dword(b, value);
    const std::int32_t end = out_->Position();
    out_->SetPosition(static_cast<std::int32_t>(field));
    out_->WriteBuffer(b, 4);
    out_->SetPosition(end);
  }

 private:
  ByteOrder Order() const { return {env_.Intel}; }

  std::uint32_t Here() { return static_cast<std::uint32_t>(out_->Position()); }

  // Copies Count bytes at the source's Offset to the output's end; false when they are not
  // all in the source or the edit has copied all it may.
  bool CopyBytes(std::int64_t offset, std::int64_t count) {
    TStream& s = *env_.Stream;
    const std::int64_t at = static_cast<std::int64_t>(env_.StreamBase) + offset;
    if (count < 0 || offset < 0 || at + count > s.Size() || count > copyBudget_) return false;
    copyBudget_ -= count;
    if (count == 0) return true;
    s.SetPosition(static_cast<std::int32_t>(at));
    return out_->CopyFrom(s, static_cast<std::int32_t>(count)) == count;
  }

  // Values that fit the entry are held there, longer ones at the output's end.
  void PutValues(CopiedEntry& e, const std::vector<std::uint8_t>& bytes) {
    std::fill(std::begin(e.value), std::end(e.value), 0);
    if (bytes.size() <= kTIFFInlineBytes) {
      std::copy(bytes.begin(), bytes.end(), e.value);
      return;
    }
    Order().Dword(e.value, Here());
    out_->WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }

  // Moves the strips or tiles; an offset that no longer fits a SHORT makes the entry LONG.
  bool MoveBlocks(const TTIFFEnv& page, const TTIFFTag& t, const std::vector<std::int32_t>& counts, CopiedEntry& e) {
    const std::vector<std::int32_t> offsets = TIFFReadArrayIntegers(page, t.IdTag);
    if (offsets.size() != e.count || counts.size() < offsets.size()) return false;
    std::vector<std::uint32_t> moved(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      moved[i] = Here();
      if (!CopyBytes(static_cast<std::uint32_t>(offsets[i]), static_cast<std::uint32_t>(counts[i]))) return false;
    }
    for (const std::uint32_t m : moved)
      if (m > 0xFFFF) e.type = tiffLong;
    const std::size_t size = e.type == tiffShort ? 2 : 4;
    std::vector<std::uint8_t> bytes(moved.size() * size);
    for (std::size_t i = 0; i < moved.size(); ++i)
      size == 2 ? Order().Word(bytes.data() + 2 * i, moved[i]) : Order().Dword(bytes.data() + 4 * i, moved[i]);
    PutValues(e, bytes);
    return true;
  }

  // Copies a directory's data, then the directory itself (at an even position, next offset
  // 0); At receives its position. Offsets to data the copy does not know how to move are
  // dropped with their entry rather than left pointing into the old layout.
  bool CopyDirectory(const TTIFFEnv& page, std::int32_t depth, std::uint32_t& At) {
    std::vector<std::int32_t> counts;
    for (const TTIFFTag& t : page.IFD)
      if (t.IdTag == kStripByteCounts || t.IdTag == kTileByteCounts) {
        counts = TIFFReadArrayIntegers(page, t.IdTag);
        break;
      }
    std::vector<CopiedEntry> entries;
    for (const TTIFFTag& t : page.IFD) {
      CopiedEntry e{t.IdTag, t.DataType, static_cast<std::uint32_t>(t.DataNum), {}};
      Order().Dword(e.value, t.DataPos);
      const std::int64_t total = TypeSize(t.DataType) * static_cast<std::int64_t>(e.count);
      if (t.IdTag == kStripOffsets || t.IdTag == kTileOffsets) {
        if (!MoveBlocks(page, t, counts, e)) return false;
      } else if (SubIFDTag(t.IdTag) && e.count == 1 && total == kTIFFInlineBytes) {
        std::uint32_t sub = 0;
        if (depth >= kDeepestSubIFD || !CopySubDirectory(page, t.DataPos, depth + 1, sub)) continue;
        Order().Dword(e.value, sub);
      } else if (t.IdTag == kJpegInterchangeFormat && e.count == 1) {
        const std::uint32_t moved = Here();
        if (!CopyBytes(t.DataPos, static_cast<std::uint32_t>(TIFFReadSingleValDef(page, kJpegInterchangeFormatLength, 0))))
          continue;
        Order().Dword(e.value, moved);
      } else if (t.IdTag == kSubIFDs || TypeSize(t.DataType) == 0) {
        continue;
      } else if (total > kTIFFInlineBytes) {
        Order().Dword(e.value, Here());
        if (!CopyBytes(t.DataPos, total)) return false;
      }
      entries.push_back(e);
    }
    if (out_->Position() % 2 != 0) out_->WriteBuffer("", 1);
    At = Here();
    std::vector<std::uint8_t> ifd(2 + entries.size() * kTIFFEntryBytes + 4);
    Order().Word(ifd.data(), static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint8_t* p = ifd.data() + 2 + i * kTIFFEntryBytes;
      Order().Word(p, entries[i].tag);
      Order().Word(p + 2, entries[i].type);
      Order().Dword(p + 4, entries[i].count);
      std::copy(std::begin(entries[i].value), std::end(entries[i].value), p + 8);
    }
    out_->WriteBuffer(ifd.data(), static_cast<std::int32_t>(ifd.size()));
    return true;
  }

  bool CopySubDirectory(const TTIFFEnv& page, std::uint32_t offset, std::int32_t depth, std::uint32_t& At) {
    TTIFFEnv sub = page;
    std::uint32_t next = 0;
    return TIFFLoadIFDAt(sub, offset, next) && CopyDirectory(sub, depth, At);
  }

  TTIFFEnv env_;
  std::int64_t copyBudget_;
  std::uint32_t first_ = 0;
  TMemoryStream* out_ = nullptr;
};

// Opens the edited TIFF and starts the edit's file with its header bytes and a first-IFD
// field, pending until a page is linked; false, the edit refused, for anything but a TIFF.
bool StartEdit(TTIFFPageEdit& Edit, PageCopier& Source) {
  std::uint8_t header[4];
  if (!Source.Open(header)) {
    Edit.Refusal = TTIFFPageRefusal::NotATIFF;
    return false;
  }
  const std::uint8_t none[4] = {};
  Edit.Bytes.WriteBuffer(header, 4);
  Edit.Bytes.WriteBuffer(none, 4);
  Source.Into(Edit.Bytes);
  return true;
}

// Copies the loaded page of Source to the end of the edit's file and links it.
bool Link(TTIFFPageEdit& Edit, PageCopier& Source, std::uint32_t& Pending) {
  if (!Source.CopyPage(Pending)) return false;
  ++Edit.Kept;
  return true;
}

void WriteEdit(TTIFFPageEdit& Edit, TStream& Dest) {
  if (Edit.Refusal == TTIFFPageRefusal::None) Dest.CopyFrom(Edit.Bytes, 0);
}

}  // namespace

TTIFFPageEdit TIFFDeletePages(TStream& Stream, const std::int32_t* Pages, std::int32_t Count) {
  TTIFFPageEdit edit;
  // The pages are matched in ascending order while the file is walked once, so a list in
  // any order, or naming a page twice, deletes exactly the pages it names.
  std::vector<std::int32_t> listedPages(Pages, Pages + std::max(Count, 0));
  std::sort(listedPages.begin(), listedPages.end());
  listedPages.erase(std::unique(listedPages.begin(), listedPages.end()), listedPages.end());
  const auto listedCount = static_cast<std::int32_t>(listedPages.size());
  PageCopier source(Stream, Stream.Position());
  if (!StartEdit(edit, source)) return edit;
  std::uint32_t pending = kFirstIFDField;
  std::int32_t listed = 0;
  if (!source.Walk([&](std::int32_t index) {
        ++edit.SourcePages;
        while (listed < listedCount && listedPages[listed] < index) ++listed;
        if (listed < listedCount && listedPages[listed] == index) {
          ++listed;
          return true;
        }
        return Link(edit, source, pending);
      }))
    edit.Refusal = TTIFFPageRefusal::Damaged;
  return edit;
}

TTIFFPageEdit TIFFExtractPage(TStream& Stream, std::int32_t Index) {
  TTIFFPageEdit edit;
  PageCopier source(Stream, 0);
  if (!StartEdit(edit, source)) return edit;
  std::uint32_t pending = kFirstIFDField;
  if (!source.Walk([&](std::int32_t index) {
        ++edit.SourcePages;
        return index != Index || Link(edit, source, pending);
      }))
    edit.Refusal = TTIFFPageRefusal::Damaged;
  return edit;
}

TTIFFPageEdit TIFFInsertPages(TStream& Stream, TStream& Pages, std::int32_t Index) {
  TTIFFPageEdit edit;
  PageCopier target(Stream, 0);
  PageCopier inserted(Pages, 0);
  if (!StartEdit(edit, target)) return edit;
  std::uint8_t pagesHeader[4];
  if (!inserted.Open(pagesHeader)) {
    edit.Refusal = TTIFFPageRefusal::PagesNotATIFF;
    return edit;
  }
  // Pages of the other byte order would need every value and sample turned: refused.
  if (target.Intel() != inserted.Intel()) {
    edit.Refusal = TTIFFPageRefusal::ByteOrdersDiffer;
    return edit;
  }
  inserted.Into(edit.Bytes);
  std::uint32_t pending = kFirstIFDField;
  const auto insertAll = [&] {
    if (inserted.Walk([&](std::int32_t) { return Link(edit, inserted, pending); })) return true;
    edit.Refusal = TTIFFPageRefusal::PagesDamaged;
    return false;
  };
  const bool whole = target.Walk([&](std::int32_t index) {
    ++edit.SourcePages;
    if (index == Index && !insertAll()) return false;
    if (Link(edit, target, pending)) return true;
    edit.Refusal = TTIFFPageRefusal::Damaged;
    return false;
  });
  if (whole && Index == edit.SourcePages) insertAll();
  return edit;
}

std::int32_t _DeleteTIFFImStreamGroup(TStream& Stream, const std::int32_t* Pages, std::int32_t Count) {
  const std::int32_t start = Stream.Position();
  TTIFFPageEdit edit = TIFFDeletePages(Stream, Pages, Count);
  Stream.SetPosition(start);
  if (edit.Refusal != TTIFFPageRefusal::None) return 0;
  Stream.SetSize(start);
  WriteEdit(edit, Stream);
  return edit.Kept;
}

std::int32_t _DeleteTIFFImStream(TStream& Stream, std::int32_t Index) { return _DeleteTIFFImStreamGroup(Stream, &Index, 1); }

void _ExtractTIFFImStream(TStream& Stream, std::int32_t Index, TStream& Dest) {
  TTIFFPageEdit edit = TIFFExtractPage(Stream, Index);
  WriteEdit(edit, Dest);
}

void _InsertTIFFImStream(TStream& Stream, TStream& Pages, std::int32_t Index, TStream& Dest) {
  TTIFFPageEdit edit = TIFFInsertPages(Stream, Pages, Index);
  WriteEdit(edit, Dest);
}
