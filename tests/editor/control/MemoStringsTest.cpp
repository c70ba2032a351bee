// The memo as string lists, and its 8-bit and UTF-16 files. The UTF-16 fixtures are written
// by iconv.

#include "MemoFixture.h"
#include "editor/control/LexmiraStrings.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ToolDir.h"

namespace {

class MemoStrings : public MemoFixture {
 protected:
  // Windows-1251 text converted by iconv; the file gets `prefix` (raw bytes) first.
  std::string Iconv(const std::string& ansi, const char* to, const std::string& prefix = "") {
    WriteFile(dir / "in.txt", ansi);
    EXPECT_TRUE(dir.Run("iconv -f CP1251 -t " + std::string(to) + " in.txt > body.bin")) << dir.Log();
    WriteFile(dir / "out.bin", prefix + ReadFile(dir / "body.bin"));
    return dir / "out.bin";
  }
  TLexmParaStrings& Paras() { return memo->ParaStrings(); }

  ToolDir dir;
};

const std::string kCyrillic = "\xE4\xE0 \xED\xE5\xF2";  // "да нет" in Windows-1251

TEST_F(MemoStrings, Utf16FilesWithAndWithoutMarks) {
  Paras().LoadFromFileAuto(Iconv("a\r\nb", "UTF-16LE", "\xFF\xFE"));
  EXPECT_EQ(memo->GetParCount(), 2);
  EXPECT_EQ(Text(), "a\r\nb");
  Paras().LoadFromFileAuto(Iconv("a\r\n" + kCyrillic, "UTF-16BE", "\xFE\xFF"));
  EXPECT_EQ(Text(), "a\r\n" + kCyrillic);
  Paras().LoadFromFileW(Iconv(kCyrillic + "\r\nz", "UTF-16LE"));
  EXPECT_EQ(Text(), kCyrillic + "\r\nz");
  WriteFile(dir / "short.bin", "\xFF\xFE");
  Paras().LoadFromFileAuto(dir / "short.bin");
  EXPECT_EQ(Text(), "\xFF\xFE") << "two bytes are 8-bit text";
  Paras().LoadFromFileAuto(Iconv(kCyrillic, "CP1251"));
  EXPECT_EQ(Text(), kCyrillic);
}

TEST_F(MemoStrings, SavedUtf16IsWhatIconvWrites) {
  Load("line one\r\n" + kCyrillic);
  Paras().SaveToFileWithSig(dir / "sig.txt");
  EXPECT_EQ(ReadFile(dir / "sig.txt"), ReadFile(Iconv("line one\r\n" + kCyrillic, "UTF-16LE", "\xFF\xFE")));
  Paras().SaveToFileW(dir / "plain.txt");
  EXPECT_EQ(ReadFile(dir / "plain.txt"), ReadFile(dir / "sig.txt").substr(2));
  memo->Clear();
  Paras().LoadFromFileAuto(dir / "sig.txt");
  EXPECT_EQ(Text(), "line one\r\n" + kCyrillic);
}

// On a disk that fills (a child process under a file size limit) both UTF-16 saves raise
// with the file and the reason, and the old file stays as it was.
TEST_F(MemoStrings, AFailedUtf16SaveTellsWhyAndKeepsTheOldFile) {
  const std::string path = dir / "kept.txt";
  const std::function<void(const std::string&)> saves[] = {
      [this](const std::string& Name) { Paras().SaveToFileW(Name); },
      [this](const std::string& Name) { Paras().SaveToFileWithSig(Name); }};
  for (const auto& save : saves) {
    Load("the old text");
    save(path);
    const std::string before = ReadFile(path);
    Load("a new text that does not fit\r\n" + kCyrillic);
    const std::string told = InChildWithFileSizeLimit(16, [&] { return Raised([&] { save(path); }); });
    EXPECT_NE(told.find(path), std::string::npos) << told;
    EXPECT_NE(told.find(FileTooLarge()), std::string::npos) << told;
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FolderNames(dir / "").size(), 1u) << "no temporary file left";
  }
}

// UTF-16 files go through the code page of the memo's font character set. Python's codecs
// give the expected bytes: the 8-bit text, the file with a mark as its "utf-16" codec writes
// it (little-endian here), without a mark, and big-endian with a mark; a character the code
// page lacks becomes what its encoder with errors='replace' makes of it, '?'.
TEST_F(MemoStrings, Utf16FilesConvertThroughTheFontCodePage) {
  const struct {
    TFontCharset charset;
    const char* codec;
    const char* utf8;  // the last character is not in the code page
  } kCases[] = {
      {EASTEUROPE_CHARSET, "cp1250", "Příliš žluťoučký kůň\r\nΩ"},
      {RUSSIAN_CHARSET, "cp1251", "Съешь же ещё\r\nΩ"},
      {GREEK_CHARSET, "cp1253", "Καλημέρα κόσμε\r\nж"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.codec);
    WriteFile(dir / "text", c.utf8);
    const std::string python = std::string("t = open('text', encoding='utf-8', newline='').read()\n") +
                               "open('ansi', 'wb').write(t.encode('" + c.codec + "', errors='replace'))\n"
                               "open('sig', 'wb').write(t.encode('utf-16'))\n"
                               "open('plain', 'wb').write(t.encode('utf-16-le'))\n"
                               "open('big', 'wb').write(b'\\xfe\\xff' + t.encode('utf-16-be'))\n"
                               "assert open('sig', 'rb').read(2) == b'\\xff\\xfe'\n";
    WriteFile(dir / "make.py", python);
    ASSERT_TRUE(dir.Run("/usr/bin/python3 make.py")) << dir.Log();
    const std::string ansi = ReadFile(dir / "ansi");
    ASSERT_EQ(ansi.back(), '?');
    memo->SetFontCharset(c.charset);

    Paras().LoadFromFileAuto(dir / "sig");
    EXPECT_EQ(Text(), ansi);
    Paras().LoadFromFileW(dir / "plain");
    EXPECT_EQ(Text(), ansi);
    Paras().LoadFromFileAuto(dir / "big");
    EXPECT_EQ(Text(), ansi);

    // Saved back, only the lost character differs: it is '?' now.
    const std::string kept = ansi.substr(0, ansi.size() - 1);
    Load(kept);
    Paras().SaveToFileWithSig(dir / "saved");
    EXPECT_EQ(ReadFile(dir / "saved"), ReadFile(dir / "sig").substr(0, ReadFile(dir / "sig").size() - 2));
    Paras().SaveToFileW(dir / "saved");
    EXPECT_EQ(ReadFile(dir / "saved"), ReadFile(dir / "plain").substr(0, ReadFile(dir / "plain").size() - 2));
  }
}

// The wide items too: "Καλη" and "Ωж" in a Greek memo, whose code page has no 'ж'; the bytes
// are what Python's cp1253 codec makes of them (errors='replace').
TEST_F(MemoStrings, WideItemsConvertThroughTheFontCodePage) {
  memo->SetFontCharset(GREEK_CHARSET);
  Load("a");
  Paras().SetItemsW(0, u"\u039A\u03B1\u03BB\u03B7");
  EXPECT_EQ(Text(), "\xCA\xE1\xEB\xE7");
  EXPECT_EQ(Paras().GetItemsW(0), u"\u039A\u03B1\u03BB\u03B7");
  Paras().InsertW(0, u"\u03A9\u0436");
  EXPECT_EQ(Text(), "\xD9?\r\n\xCA\xE1\xEB\xE7");
}

TEST_F(MemoStrings, ABigEndianFileIsSavedBackBigEndian) {
  const std::string big = Iconv("a\r\n" + kCyrillic, "UTF-16BE", "\xFE\xFF");
  Paras().LoadFromFileAuto(big);
  Paras().SaveToFileWithSig(dir / "again.txt");
  EXPECT_EQ(ReadFile(dir / "again.txt"), ReadFile(big));
  // A file without a mark is little-endian, and so is what a save with a mark makes of it.
  Paras().LoadFromFileW(Iconv(kCyrillic, "UTF-16LE"));
  Paras().SaveToFileWithSig(dir / "again.txt");
  EXPECT_EQ(ReadFile(dir / "again.txt"), ReadFile(Iconv(kCyrillic, "UTF-16LE", "\xFF\xFE")));
}

TEST_F(MemoStrings, AnOddLastByteIsNoCodeUnit) {
  TMemoryStream stream = StreamOfText(std::string("h\0i\0!", 5));
  Paras().LoadFromStreamW(stream);
  EXPECT_EQ(Text(), "hi");
}

TEST_F(MemoStrings, ANulInAFileBecomesABlankUnlessReplacementIsOff) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("printf 'one\\000two\\r\\nthree\\000' > nul.txt")) << dir.Log();
  const struct {
    char replacement;
    const char* expected;
  } cases[] = {{' ', "one two\r\nthree "}, {'\0', "one"}};
  EXPECT_EQ(memo->NullReplacement, ' ') << "the default keeps every byte of a file";
  for (const auto& c : cases) {
    memo->NullReplacement = c.replacement;
    TFileStream file(dir / "nul.txt", fmOpenRead);
    memo->LoadFromStream(file);
    EXPECT_EQ(Text(), c.expected) << int{c.replacement};
  }
}

TEST_F(MemoStrings, ParagraphList) {
  EXPECT_EQ(Paras().Add("first"), 0);
  EXPECT_EQ(Text(), "first\r\n");
  EXPECT_EQ(memo->GetParCount(), 2);
  EXPECT_EQ(Paras().GetCount(), 1) << "the empty paragraph after a final break is no string";
  EXPECT_EQ(Paras().Add("second"), 1);
  EXPECT_EQ(Text(), "first\r\nsecond\r\n");
  Paras().Insert(1, "between");
  EXPECT_EQ(Text(), "first\r\nbetween\r\nsecond\r\n");
  Paras().Delete(0);
  EXPECT_EQ(Text(), "between\r\nsecond\r\n");
  Paras().Put(1, "2nd");
  EXPECT_EQ(Paras().Get(1), "2nd");
  EXPECT_EQ(Paras().AddW(u"wide"), 2);
  EXPECT_EQ(Paras().GetItemsW(2), u"wide");
  memo->Undo();
  EXPECT_EQ(Text(), "between\r\n2nd\r\n") << "list edits are undone as edits";
}

TEST_F(MemoStrings, DisplayLineList) {
  memo->setWordWrap(false);
  Load("one\r\ntwo\r\nthree");
  TLexmLinesStrings& lines = memo->Lines();
  EXPECT_EQ(lines.GetCount(), 3);
  EXPECT_EQ(lines.Get(1), "two");
  lines.Put(1, "2");
  lines.Delete(0);
  EXPECT_EQ(Text(), "2\r\nthree");
  lines.Insert(2, "end");
  lines.Insert(0, "start");
  EXPECT_EQ(Text(), "start\r\n2\r\nthree\r\nend");
  lines.Put(9, "ignored");
  lines.Delete(9);
  EXPECT_EQ(Text(), "start\r\n2\r\nthree\r\nend");
}

TEST_F(MemoStrings, AssignAndStoredForm) {
  Load("alpha\r\nbeta");
  TLexmira* other = new TLexmira(nullptr);
  Setup(*other);
  other->ParaStrings().Assign(memo->ParaStrings());
  EXPECT_EQ(other->GetTextContent(), "alpha\r\nbeta");
  TStringList list;
  list.Add("x");
  list.Add("y");
  other->ParaStrings().Assign(list);
  EXPECT_EQ(other->GetTextContent(), "x\r\ny\r\n");

  TMemoryStream form;
  TWriter writer(form);
  writer.WriteProperties([&](TFiler& filer) { memo->ParaStrings().DefineProperties(filer); });
  form.SetPosition(0);
  TReader reader(form);
  reader.ReadProperties([&](TFiler& filer) { other->ParaStrings().DefineProperties(filer); });
  EXPECT_EQ(other->GetTextContent(), "alpha\r\nbeta");
  other->Free();
}

TEST_F(MemoStrings, StoredPiecesEndingInFiveAreJoined) {
  TMemoryStream form;
  TWriter writer(form);
  writer.WriteStr("Strings");
  writer.WriteListBegin();
  writer.WriteString("long \x05");
  writer.WriteString("text");
  writer.WriteWideString(u"wide");
  writer.WriteListEnd();
  writer.WriteListEnd();
  form.SetPosition(0);
  TReader reader(form);
  reader.ReadProperties([&](TFiler& filer) { memo->ParaStrings().DefineProperties(filer); });
  EXPECT_EQ(Text(), "long text\r\nwide");
}

}  // namespace
