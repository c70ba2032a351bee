/*
 * These string lists hold no text of their own: every read and every change goes straight to the
 * memo behind memo_. Whole texts loaded as UTF-16 or from a string list become 8-bit bytes in the
 * memo's code page, then pass through a memory stream into the memo's own loader. The list
 * operations turn an index into a selection and replace or clear it, or set a paragraph directly,
 * so a caller must expect the memo's selection to move. LoadFromFileAuto leaves the byte order it
 * found in the memo, and SaveToFileWithSig writes in that order.
 */
#include "editor/control/LexmiraStrings.h"

#include "editor/control/Lexmira.h"
#include "editor/control/Utf16Text.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "platform/rtl/text/WinCodePages.h"

namespace {

constexpr std::int64_t kUtf16UnitBytes = 2;

// The bytes left in the stream, once the text they make (a byte of text for every
// bytesPerChar of them) is known to fit the memo: a file too large is refused before it is
// read.
std::string ReadRest(TStream& stream, std::int64_t bytesPerChar) {
  // A position beyond the stream's end counts as nothing left. With 10 bytes left and 2 bytes per
  // character, the limit is checked for 5 characters.
  const std::int64_t left = std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
  RefuseTextTooLarge(0, left / bytesPerChar);
  std::string bytes(static_cast<std::size_t>(left), '\0');
  if (left > 0) stream.ReadBuffer(bytes.data(), static_cast<std::int32_t>(left));
  return bytes;
}

void WriteBytes(TStream& stream, const std::string& bytes) {
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// The memo's text as UTF-16 units, without a mark.
void WriteUtf16(TStream& stream, TLexmira& memo, bool bigEndian) {
  WriteBytes(stream, AnsiToUtf16Bytes(memo.GetTextContent(), memo.TextCodePage(), bigEndian));
}

// A stored piece whose last character is this code goes on in the next stored string.
constexpr char kContinued = 5;

}  // namespace

// ---- TLexmiraStrings ----

std::u16string TLexmiraStrings::GetItemsW(std::int32_t i) { return CodePageToUtf16(memo_.TextCodePage(), Get(i)); }

void TLexmiraStrings::SetItemsW(std::int32_t i, const std::u16string& s) {
  Put(i, Utf16ToCodePage(memo_.TextCodePage(), s));
}

void TLexmiraStrings::InsertW(std::int32_t i, const std::u16string& s) {
  Insert(i, Utf16ToCodePage(memo_.TextCodePage(), s));
}

// The count is taken before the insertion changes it. In the paragraph list, a text "a\r\n" has
// count 1, so the new string goes in before the empty last paragraph and index 1 is its place
// afterwards.
std::int32_t TLexmiraStrings::AddW(const std::u16string& s) {
  const std::int32_t count = GetCount();
  InsertW(count, s);
  return count;
}

void TLexmiraStrings::BeginUpdate() { memo_.BeginUpdate(); }
void TLexmiraStrings::EndUpdate() { memo_.EndUpdate(); }
AnsiString TLexmiraStrings::GetTextStr() { return memo_.GetTextPart(0, memo_.getCharCount()); }
void TLexmiraStrings::SetTextStr(const AnsiString& text) { memo_.SetTextBuf(text.c_str()); }
void TLexmiraStrings::Clear() { memo_.Clear(); }

// Writing leaves the stream's position at its end, so it has to go back to 0 or the memo would
// find nothing to load.
void TLexmiraStrings::LoadText(const AnsiString& text) {
  TMemoryStream stream;
  WriteBytes(stream, text);
  stream.SetPosition(0);
  memo_.LoadFromStream(stream);
}

void TLexmiraStrings::Assign(TLexmiraStrings& source) {
  TMemoryStream stream;
  source.memo_.SaveToStream(stream);
  stream.SetPosition(0);
  memo_.LoadFromStream(stream);
}

// Each string gets a break after it, the last one too: "a" and "b" become "a\r\nb\r\n". GetCount
// still gives two, because it leaves out the empty paragraph at the end.
void TLexmiraStrings::Assign(const TStringList& source) {
  AnsiString text;
  for (std::int32_t i = 0; i < source.Count(); ++i) text += source.Strings(i) + "\r\n";
  LoadText(text);
}

void TLexmiraStrings::LoadFromStream(TStream& stream) { memo_.LoadFromStream(stream); }
void TLexmiraStrings::SaveToStream(TStream& stream) { WriteBytes(stream, GetTextStr()); }
void TLexmiraStrings::LoadFromStreamW(TStream& stream) {
  LoadText(Utf16BytesToAnsi(ReadRest(stream, kUtf16UnitBytes), memo_.TextCodePage()));
}

// Little-endian and without a byte order mark, whatever Utf16BigEndian says; SaveToFileWithSig is
// the one that follows that flag.
void TLexmiraStrings::SaveToStreamW(TStream& stream) { WriteUtf16(stream, memo_, false); }

void TLexmiraStrings::LoadFromFileW(const std::string& name) {
  TFileStream file(name, fmOpenRead | fmShareDenyWrite);
  LoadFromStreamW(file);
}

void TLexmiraStrings::SaveToFileW(const std::string& name) {
  SaveFileSafely(name, [this](TStream& file) { SaveToStreamW(file); });
}

// The first bytes are read only to see whether the file carries a UTF-16 mark, which decides how
// many bytes count as one character for the size limit. The file is then rewound and read whole,
// mark included, for DecodeTextFile to decode.
void TLexmiraStrings::LoadFromFileAuto(const std::string& name) {
  TFileStream file(name, fmOpenRead | fmShareDenyWrite);
  char head[kUtf16MarkBytes] = {};
  const std::int32_t got = file.Read(head, sizeof head);
  file.SetPosition(0);
  const bool utf16 = TextFileMarkOf({head, static_cast<std::size_t>(got)}, file.Size()) != TTextFileMark::None;
  const TDecodedTextFile decoded = DecodeTextFile(ReadRest(file, utf16 ? kUtf16UnitBytes : 1), memo_.TextCodePage());
  LoadText(decoded.text);
  // Set only after the load has succeeded, so a load that throws leaves the flag as it was. An
  // 8-bit file sets it to false, and SaveToFileWithSig then writes little-endian.
  memo_.Utf16BigEndian = decoded.mark == TTextFileMark::Utf16Big;
}

void TLexmiraStrings::SaveToFileWithSig(const std::string& name) {
  SaveFileSafely(name, [this](TStream& file) {
    WriteBytes(file, memo_.Utf16BigEndian ? "\xFE\xFF" : "\xFF\xFE");
    WriteUtf16(file, memo_, memo_.Utf16BigEndian);
  });
}

// The last argument says whether there is anything to store: an empty memo writes no "Strings"
// property.
void TLexmiraStrings::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings", [this](TReader& reader) { ReadData(reader); }, [this](TWriter& writer) { WriteData(writer); },
      memo_.getCharCount() > 0);
}

void TLexmiraStrings::ReadData(TReader& reader) {
  TLexmira::UpdateBracket bracket(memo_);
  memo_.Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    AnsiString item;
    if (reader.NextValue() == vaWString) {
      item = reader.ReadString();
    } else {
      // A text split over several stored strings marks each piece but the last.
      for (;;) {
        // The pieces "ab" plus the mark and "cd" give the one string "abcd". The mark is cut off
        // before joining, and a marked piece at the end of the list ends the string too.
        AnsiString piece = reader.ReadString();
        const bool continued = !piece.empty() && piece.back() == kContinued;
        if (continued) piece.pop_back();
        item += piece;
        if (!continued || reader.EndOfList()) break;
      }
    }
    const bool empty = memo_.GetParCount() == 1 && memo_.getCharCount() == 0;
    memo_.setParsBuf(empty ? 0 : memo_.GetParCount(), item.c_str());
  }
  reader.ReadListEnd();
}

void TLexmiraStrings::WriteData(TWriter& writer) {
  writer.WriteListBegin();
  for (std::int32_t p = 0; p < memo_.GetParCount(); ++p) writer.WriteString(memo_.getParString(p));
  writer.WriteListEnd();
}

// ---- TLexmParaStrings ----

AnsiString TLexmParaStrings::Get(std::int32_t i) { return memo_.getParString(i); }

// "a\r\nb\r\n" makes three paragraphs but two strings, and an empty memo has one paragraph and no
// string.
std::int32_t TLexmParaStrings::GetCount() {
  const std::int32_t count = memo_.GetParCount();
  return memo_.getParString(count - 1).empty() ? count - 1 : count;
}

void TLexmParaStrings::Put(std::int32_t i, const AnsiString& s) { memo_.setParString(i, s); }

// A last paragraph with text gets a new one after it, without a closing break. An empty one is
// filled and closed with a break: in an empty memo, adding "a" gives "a\r\n" and returns 0, and
// adding "b" then returns 1.
std::int32_t TLexmParaStrings::Add(const AnsiString& s) {
  const std::int32_t last = memo_.GetParCount() - 1;
  if (!memo_.getParString(last).empty()) {
    memo_.setParString(last + 1, s);
    return last + 1;
  }
  memo_.setParString(last, s + "\r\n");
  // The string's own index: the empty paragraph after it is no string of the list.
  return last;
}

void TLexmParaStrings::Delete(std::int32_t i) {
  memo_.setSelPar(i);
  const std::int32_t length = static_cast<std::int32_t>(memo_.getParString(memo_.getSelPar()).size());
  // The break's two characters go with the paragraph, except for the last one, which has none:
  // deleting 0 from "ab\r\nc" selects four characters and leaves "c".
  memo_.setSelLength(memo_.getSelPar() < memo_.GetParCount() - 1 ? length + 2 : length);
  memo_.ClearSelection();
}

// Before an existing paragraph the break follows the string. Past the last one there is nothing to
// push down, so the break comes first and ends the old last paragraph.
void TLexmParaStrings::Insert(std::int32_t i, const AnsiString& s) {
  if (i < memo_.GetParCount()) {
    memo_.setSelPar(i);
    memo_.setSelText(s + "\r\n");
  } else {
    memo_.setSelStart(memo_.getCharCount());
    memo_.setSelText("\r\n" + s);
  }
}

// ---- TLexmLinesStrings ----

AnsiString TLexmLinesStrings::Get(std::int32_t i) { return memo_.getLineString(i); }

std::int32_t TLexmLinesStrings::GetCount() {
  const std::int32_t count = memo_.getTotalLineCount();
  return memo_.getParString(memo_.GetParCount() - 1).empty() ? count - 1 : count;
}

// Returns the line's length without selecting it, so that callers can extend the selection over
// the line themselves.
std::int32_t TLexmLinesStrings::SelectLine(std::int32_t i) {
  memo_.setSelLine(i);
  return static_cast<std::int32_t>(memo_.getLineString(i).size());
}

void TLexmLinesStrings::Put(std::int32_t i, const AnsiString& s) {
  if (i < 0 || i >= memo_.getTotalLineCount()) return;
  // The argument is evaluated first, so the caret is already at line i when the length is set.
  memo_.setSelLength(SelectLine(i));
  memo_.setSelText(s);
}

std::int32_t TLexmLinesStrings::Add(const AnsiString& s) {
  memo_.ParaStrings().Add(s);
  memo_.setSelStart(memo_.getCharCount());
  return memo_.getTotalLineCount() - 1;
}

// The bound is GetCount, so the empty line after a final break can't be deleted here, although Put
// accepts it.
void TLexmLinesStrings::Delete(std::int32_t i) {
  if (i < 0 || i >= GetCount()) return;
  std::int32_t length = SelectLine(i);
  // The line is selected first so that the selection's end can be examined. Only where it reaches
  // the end of its paragraph does a break follow and add 2; a line wrapped inside a paragraph has
  // none to remove.
  memo_.setSelLength(length);
  TLexmNavigator& end = memo_.SelStopNav();
  if (end.GetOffset() >= GetParLength(end.GetPar())) length += 2;
  memo_.setSelLength(length);
  memo_.ClearSelection();
}

void TLexmLinesStrings::Insert(std::int32_t i, const AnsiString& s) {
  const std::int32_t count = memo_.getTotalLineCount();
  // An index equal to the line count is accepted and appends after the last line.
  if (i < 0 || i > count) return;
  if (i < count) {
    SelectLine(i);
    memo_.setSelText(s + "\r\n");
  } else {
    memo_.setSelStart(memo_.getCharCount());
    memo_.setSelText("\r\n" + s);
  }
}
