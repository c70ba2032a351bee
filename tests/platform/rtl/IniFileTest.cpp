/*
 * Most tests put literal bytes into a file in a temporary folder, run one or more calls on it, and
 * compare the returned value or the whole file afterwards. TIniFile works on the file at each
 * call, while TMemIniFile gathers changes and stores them in UpdateFile. Together the cases fix
 * the line rules that reading and writing share, and require a write to leave all other lines
 * untouched. A write that is refused must leave the folder as it was.
 */
#include "platform/rtl/settings/IniFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RtlTestSupport.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

using rtl_test::ReadBytes;
using rtl_test::WriteBytes;

class IniFileTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so no test works on a folder that
  // could not be made.
  void SetUp() override { ASSERT_TRUE(dir_.Valid()); }

  std::string Path(const std::string& name = "TOLVANE.INI") const { return dir_ / name; }

  // The walk goes into subfolders, so a stray temporary file or a folder made by a failed write
  // shows up as well.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path()))
      names.push_back(entry.path().string());
    return names;
  }

  rtl_test::TempDir dir_;
};

TEST_F(IniFileTest, NamesCompareCaseInsensitively) {
  WriteBytes(Path(), "[Radio]\r\nCallSign=UA0ABC\r\n");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("RADIO", "callsign", "-"), "UA0ABC");
  // Blanks and tabs around the names passed in are dropped before comparing.
  EXPECT_EQ(ini.ReadString(" radio ", " CALLSIGN\t", "-"), "UA0ABC");
  EXPECT_TRUE(ini.SectionExists("rAdIo"));
  EXPECT_TRUE(ini.ValueExists("radio", "CallSign"));
  EXPECT_FALSE(ini.ValueExists("radio", "Port"));
  EXPECT_FALSE(ini.SectionExists("Beacon"));
  EXPECT_EQ(ini.ReadString("Beacon", "CallSign", "none"), "none");
}

TEST_F(IniFileTest, ValuesLoseBlanksAndOnePairOfQuotes) {
  // Blanks around the value go first, then one pair of quotes if both ends have one. A lone quote
  // is not a pair and stays, and doubled quotes lose just the outer pair. Blanks inside the pair
  // survive, which is how a value can keep its edges.
  const struct {
    const char* line;
    const char* value;
  } rows[] = {
      {"K=  x  ", "x"},
      {"K=\t\"  x  \"\t", "  x  "},
      {"K=\"\"", ""},
      {"K=\"", "\""},
      {"K=\"a", "\"a"},
      {"K=a\"", "a\""},
      {"K=\"\"x\"\"", "\"x\""},
      {"K=\"a\"b\"", "a\"b"},
      {"K=", ""},
      {"  K  =  a = b  ", "a = b"},
  };
  for (const auto& row : rows) {
    WriteBytes(Path(), std::string("[S]\r\n") + row.line + "\r\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "k", "default"), row.value) << row.line;
  }
}

TEST_F(IniFileTest, LineStructure) {
  // Names in brackets are trimmed and text after the closing bracket is ignored, so "[ C
  // ]trailing" opens section C. The second "[B]" starts a section that lookups do not reach, which
  // hides "Other=2".
  WriteBytes(Path(),
             "Loose=1\n"
             "[A]\n"
             "; Key=comment\n"
             "Key=first\n"
             "key=second\n"
             "[B]\n"
             "[B]\n"
             "Other=2\n"
             "[ C ]trailing\n"
             "noequals\n"
             "Key=c\n"
             "[D\n"
             "Last=z");
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("A", "Key", "-"), "first");  // the first of duplicate keys wins
  EXPECT_EQ(ini.ReadString("A", "Loose", "-"), "-");    // keys before any section belong to none
  EXPECT_EQ(ini.ReadString("B", "Other", "-"), "-");    // only the first of duplicate sections counts
  EXPECT_EQ(ini.ReadString("C", "Key", "-"), "c");
  EXPECT_EQ(ini.ReadString("C", "Last", "-"), "z");  // "[D" is no header; the last line has no line end
  EXPECT_FALSE(ini.SectionExists("D"));
  EXPECT_FALSE(ini.ValueExists("C", "noequals"));
  EXPECT_FALSE(ini.ValueExists("A", "; Key"));
}

TEST_F(IniFileTest, LineEndsAndByteOrderMark) {
  // CR, LF and CRLF each end a line, and LF CR counts as two ends, the CR closing an empty line. A
  // replaced line keeps its own end; an added one takes the first end found in the file, or CRLF
  // if there is none. So in the mixed row "Added=1" gets CRLF from the header although the key
  // above it ends in LF. A CR between quotes still ends the line, leaving b" as a line of its own
  // that "Added=1" goes in front of.
  const struct {
    const char* name;
    std::string before;
    std::string read;   // [A] Key before the write
    std::string after;  // the file once [A] Key=new and [A] Added=1 are written
  } rows[] = {
      {"CrOnly", "[A]\rKey=x\rNext=y\r", "x", "[A]\rKey=new\rNext=y\rAdded=1\r"},
      {"CrOnlyWithoutLastEnd", "[A]\rKey=x", "x", "[A]\rKey=new\rAdded=1\r"},
      {"LfCr", "[A]\n\rKey=x\n\r", "x", "[A]\n\rKey=new\nAdded=1\n\r"},
      {"MixedKeepTheirOwnEnds", "[A]\r\nKey=x\rZ=1\n", "x", "[A]\r\nKey=new\rZ=1\nAdded=1\r\n"},
      {"CrInsideQuotesEndsTheLine", "[A]\nKey=\"a\rb\"\n", "\"a", "[A]\nKey=new\rAdded=1\nb\"\n"},
      {"Utf8Bom", "\xEF\xBB\xBF[A]\r\nKey=x\r\n", "x", "\xEF\xBB\xBF[A]\r\nKey=new\r\nAdded=1\r\n"},
      {"Utf8BomOnly", "\xEF\xBB\xBF", "-", "\xEF\xBB\xBF[A]\r\nKey=new\r\nAdded=1\r\n"},
      {"NulBytesStayInTheValue", std::string("[A]\nKey=a") + '\0' + "b\n", std::string("a") + '\0' + "b",
       "[A]\nKey=new\nAdded=1\n"},
  };
  for (const auto& row : rows) {
    WriteBytes(Path(), row.before);
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("A", "Key", "-"), row.read) << row.name;
    ini.WriteString("A", "Key", "new");
    ini.WriteString("A", "Added", "1");
    EXPECT_EQ(ReadBytes(Path()), row.after) << row.name;
  }
}

TEST_F(IniFileTest, OversizedFileReadsAsMissingAndRefusesWrites) {
  // Blank lines are the costliest content to parse; past the cap nothing is parsed at all.
  const std::string before = "[A]\nKey=x\n" + std::string((1u << 20) - 9, '\n');
  WriteBytes(Path(), before);
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("A", "Key", "-"), "-");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_TRUE(ini.TooLarge());
  EXPECT_EQ(ini.ReadProblem(), "");  // told by TooLarge
  // Writing must fail here: the content was never parsed, so a rewrite would lose it.
  EXPECT_THROW(ini.WriteString("A", "Key", "y"), Exception);
  EXPECT_EQ(ReadBytes(Path()), before);

  WriteBytes(Path(), std::string((1u << 20) - 10, '\n') + "[A]\nKey=x\n");  // exactly at the cap
  // The same object now finds the key, so neither the earlier refusal nor the old content is held
  // between calls.
  EXPECT_EQ(ini.ReadString("A", "Key", "-"), "x");
  EXPECT_FALSE(ini.TooLarge());
  EXPECT_EQ(kMaxProfileBytes, 1u << 20);
}

TEST_F(IniFileTest, ReadsNeverCreateTheFile) {
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Radio", "Port", "COM1"), "COM1");
  EXPECT_FALSE(ini.SectionExists("Radio"));
  EXPECT_FALSE(ini.ValueExists("Radio", "Port"));
  EXPECT_FALSE(ini.TooLarge());
  // A file that does not exist is an ordinary state and is not reported as a problem.
  EXPECT_EQ(ini.ReadProblem(), "");
  EXPECT_TRUE(Listing().empty());
}

TEST_F(IniFileTest, RewriteKeepsEverythingElseByteForByte) {
  const std::string before =
      "; Tolvane settings\r\n"
      "\r\n"
      "[Radio]\r\n"
      "  CallSign = UA0ABC  \r\n"
      "Port=COM1\r\n"
      "???? odd line\r\n"
      "\r\n"
      "[Beacon]\r\n"
      "Text=\"  de UA0ABC  \"\r\n";
  WriteBytes(Path(), before);
  // The matching line is rebuilt as name=value, so its blanks go, but the name keeps the file's
  // spelling "CallSign" and not the one passed in.
  TIniFile(Path()).WriteString("radio", "callsign", "RK3XYZ");
  EXPECT_EQ(ReadBytes(Path()),
            "; Tolvane settings\r\n"
            "\r\n"
            "[Radio]\r\n"
            "CallSign=RK3XYZ\r\n"
            "Port=COM1\r\n"
            "???? odd line\r\n"
            "\r\n"
            "[Beacon]\r\n"
            "Text=\"  de UA0ABC  \"\r\n");
}

TEST_F(IniFileTest, DuplicateKeyFirstIsReplaced) {
  WriteBytes(Path(), "[A]\nKey=1\nKEY=2\n");
  // Replacing the first duplicate matches reading, where the first also wins; changing the second
  // would make the new value invisible.
  TIniFile(Path()).WriteString("A", "key", "3");
  EXPECT_EQ(ReadBytes(Path()), "[A]\nKey=3\nKEY=2\n");
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastKeyOfItsSection) {
  // The new line goes right behind the last key, or behind the header if there are no keys, so
  // blank lines and comments leading to the next section stay with it. A last line without an end
  // gets one first, or the new key would run on from it.
  const struct {
    const char* before;
    const char* after;
  } rows[] = {
      {"[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n", "[A]\r\nX=1\r\nNew=v\r\n\r\n[B]\r\nY=2\r\n"},
      {"[A]\r\nX=1\r\n; about B\r\n\r\n[B]\r\n", "[A]\r\nX=1\r\nNew=v\r\n; about B\r\n\r\n[B]\r\n"},
      {"[A]\r\n\r\n[B]\r\n", "[A]\r\nNew=v\r\n\r\n[B]\r\n"},
      {"[A]\nX=1\n\n\n", "[A]\nX=1\nNew=v\n\n\n"},  // a file written with LF stays LF
      {"[A]\nX=1", "[A]\nX=1\nNew=v\n"},
      {"[A]", "[A]\r\nNew=v\r\n"},
  };
  for (const auto& row : rows) {
    WriteBytes(Path(), row.before);
    TIniFile(Path()).WriteString("a", "New", "v");
    EXPECT_EQ(ReadBytes(Path()), row.after) << row.before;
  }
}

TEST_F(IniFileTest, NewSectionGoesAtTheEnd) {
  // A blank line is put before the new section unless the file is empty. For "[A]\nX=1" that means
  // two LFs: one ends the open line and one makes the blank line.
  const struct {
    const char* before;
    const char* after;
  } rows[] = {
      {"", "[Beacon]\r\nMode=CW\r\n"},
      {"[A]\r\nX=1\r\n", "[A]\r\nX=1\r\n\r\n[Beacon]\r\nMode=CW\r\n"},
      {"[A]\nX=1", "[A]\nX=1\n\n[Beacon]\nMode=CW\n"},
  };
  for (const auto& row : rows) {
    WriteBytes(Path(), row.before);
    TIniFile(Path()).WriteString("Beacon", "Mode", "CW");
    EXPECT_EQ(ReadBytes(Path()), row.after) << row.before;
  }
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileWithCrlf) {
  TIniFile ini(Path());
  ini.WriteString("Radio", "Port", "COM2");
  ini.WriteInteger("Radio", "Baud", -9600);
  ini.WriteFloat("Audio", "Rate", 48000.25);
  // The second section is set apart by a blank line here too, and the fraction is written with a
  // point and no padding zeros.
  EXPECT_EQ(ReadBytes(Path()), "[Radio]\r\nPort=COM2\r\nBaud=-9600\r\n\r\n[Audio]\r\nRate=48000.25\r\n");
  EXPECT_EQ(Listing().size(), 1u);  // no temporary file is left behind
}

TEST_F(IniFileTest, QuotedValueKeepsItsBlanks) {
  TIniFile ini(Path());
  // The caller supplies the quotes; they are stored as given and come off on reading. Without them
  // the outer blanks would be lost.
  ini.WriteString("Beacon", "Text", "\"  de XX0XXX  \"");
  EXPECT_EQ(ReadBytes(Path()), "[Beacon]\r\nText=\"  de XX0XXX  \"\r\n");
  EXPECT_EQ(ini.ReadString("Beacon", "Text", ""), "  de XX0XXX  ");
}

TEST_F(IniFileTest, BytesAreStoredAsTheyAre) {
  // These bytes are not valid UTF-8, so any conversion on the way in or out would change them.
  const std::string start = "\xD1\xF2\xE0\xF0\xF2";  // Windows-1251
  TIniFile ini(Path());
  ini.WriteString("\xCA\xED\xEE\xEF\xEA\xE8", "Caption", start);
  EXPECT_EQ(ini.ReadString("\xCA\xED\xEE\xEF\xEA\xE8", "caption", ""), start);
  EXPECT_EQ(ReadBytes(Path()), "[\xCA\xED\xEE\xEF\xEA\xE8]\r\nCaption=" + start + "\r\n");
}

TEST_F(IniFileTest, UnwritableFolderRaisesAndCreatesNothing) {
  WriteBytes(Path("plain"), "not a folder");
  // One target has a regular file where its folder should be, and the other names a folder that
  // does not exist. Writing makes no folders, so both raise.
  for (const std::string& target : {Path("plain") + "/TOLVANE.INI", Path("missing") + "/TOLVANE.INI"}) {
    TIniFile ini(target);
    EXPECT_THROW(ini.WriteString("Radio", "Port", "COM1"), Exception) << target;
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{Path("plain")});
  EXPECT_EQ(ReadBytes(Path("plain")), "not a folder");
}

TEST_F(IniFileTest, UnstorableNamesAndValuesAreRejected) {
  const std::string before = "[Radio]\r\nPort=COM1\r\n";
  WriteBytes(Path(), before);
  TIniFile ini(Path());
  // Each row would read back as something else. A line break in the value would start a new line,
  // so "COM1\r\n[Evil]" would add a section; a "]" would end the section name early and a "="
  // would split the key name. A key name that is blank, or starts with ";" or "[", could not be
  // found again as a key.
  const struct {
    const char* section;
    const char* ident;
    const char* value;
  } rows[] = {
      {"Radio", "Port", "COM1\r\n[Evil]"}, {"Radio", "Port", "a\nb"},  {"Radio", "Port", "a\rb"},
      {"Radio\n", "Port", "x"},            {"Ra]dio", "Port", "x"},    {"Radio", "Po=rt", "x"},
      {"Radio", "", "x"},                  {"Radio", "  ", "x"},       {"Radio", ";Port", "x"},
      {"Radio", "[Port]", "x"},
  };
  for (const auto& row : rows) {
    EXPECT_THROW(ini.WriteString(row.section, row.ident, row.value), Exception) << row.section << row.ident;
  }
  // The names and values must be checked before the file is touched, since the contents have to be
  // the same after all the refusals.
  EXPECT_EQ(ReadBytes(Path()), before);
  EXPECT_EQ(Listing().size(), 1u);
}

TEST_F(IniFileTest, PathThatIsNoFileReadsAsMissingAndRefusesWrites) {
  // A folder with the file's name can be found but not read as a file, which sets this case apart
  // from a missing file.
  std::filesystem::create_directory(Path());
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("Radio", "Port", "COM1"), "COM1");
  EXPECT_FALSE(ini.TooLarge());  // unreadable for another reason
  // The reason is the system's own text, so callers can tell this from a missing file, where it is
  // empty.
  EXPECT_EQ(ini.ReadProblem(), "Is a directory");
  EXPECT_THROW(ini.WriteString("Radio", "Port", "COM2"), Exception);
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
  EXPECT_EQ(Listing().size(), 1u);
}

TEST_F(IniFileTest, RewriteKeepsPermissions) {
  WriteBytes(Path(), "[A]\r\nX=1\r\n");
  // If a rewrite puts a new file in the old one's place, the mode has to be carried over; this
  // mode makes a loss visible.
  ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
  TIniFile(Path()).WriteString("A", "X", "2");
  struct stat st {};
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  // The mask removes the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, WriteThroughALinkUpdatesTheLinkedFile) {
  WriteBytes(Path("real.ini"), "[A]\r\nX=1\r\n");
  // The link target is relative, so it has to be resolved from the link's folder and not from the
  // working directory.
  std::filesystem::create_symlink("real.ini", Path());
  TIniFile(Path()).WriteString("A", "X", "2");
  // Replacing the path itself would turn the link into a plain file and leave real.ini with the
  // old value.
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(ReadBytes(Path("real.ini")), "[A]\r\nX=2\r\n");
}

// Gathered writes come out byte for byte as the same writes made one at a time, and only
// when the file is updated.
TEST_F(IniFileTest, MemIniFileWritesOnceWhatSingleWritesWouldHave) {
  // The start has LF ends, a comment and no end on its last line, so the gathered edits must
  // follow the same line rules as single ones.
  const std::string before = "; kept\n[Radio]\nPort=COM1\n\n[Other]\nX=1";
  WriteBytes(Path(), before);
  WriteBytes(Path("single.ini"), before);
  TMemIniFile gathered(Path());
  TIniFile single(Path("single.ini"));
  gathered.WriteString("radio", "port", "COM2");
  single.WriteString("radio", "port", "COM2");
  gathered.WriteInteger("Radio", "Baud", -9600);
  single.WriteInteger("Radio", "Baud", -9600);
  gathered.WriteFloat("Audio", "Rate", 48000.25);
  single.WriteFloat("Audio", "Rate", 48000.25);
  gathered.WriteString("Other", "X", "\"  spaced  \"");
  single.WriteString("Other", "X", "\"  spaced  \"");
  // Nothing may reach the disk before UpdateFile.
  EXPECT_EQ(ReadBytes(Path()), before);
  gathered.UpdateFile();
  EXPECT_EQ(ReadBytes(Path()), ReadBytes(Path("single.ini")));
  EXPECT_EQ(TIniFile(Path()).ReadString("Audio", "Rate", ""), "48000.25");
  EXPECT_EQ(Listing().size(), 2u);
}

TEST_F(IniFileTest, MemIniFileThatFailsPartWayLeavesTheFileAsItWas) {
  const std::string before = "[Radio]\r\nPort=COM1\r\n";
  WriteBytes(Path(), before);
  {
    // The inner block ends the object's life before the file is checked, so its destructor must
    // not store the pending "COM2" either.
    TMemIniFile ini(Path());
    ini.WriteString("Radio", "Port", "COM2");
    EXPECT_THROW(ini.WriteString("Radio", "Name", "a\nb"), Exception);
  }
  EXPECT_EQ(ReadBytes(Path()), before);

  std::filesystem::create_directory(Path("folder.ini"));
  // The file is loaded on construction, so an unreadable path raises at once; a missing one is
  // accepted and fails only when UpdateFile has to write.
  EXPECT_THROW(TMemIniFile{Path("folder.ini")}, Exception);
  TMemIniFile unwritable(Path("missing") + "/TOLVANE.INI");
  unwritable.WriteString("Radio", "Port", "COM1");
  EXPECT_THROW(unwritable.UpdateFile(), Exception);
  EXPECT_EQ(Listing().size(), 2u);
}

TEST(IniFileNativePath, TurnsBackslashesIntoSlashes) {
  EXPECT_EQ(NativePath(".\\TOLVANE.INI"), "./TOLVANE.INI");
  EXPECT_EQ(NativePath("conf\\beacon\\a.ini"), "conf/beacon/a.ini");
  EXPECT_EQ(NativePath("/etc/tolvane.ini"), "/etc/tolvane.ini");
  // The path is converted when the object is made, so FileName gives the form that is really
  // opened.
  EXPECT_EQ(TIniFile(".\\TOLVANE.INI").FileName(), "./TOLVANE.INI");
}

}  // namespace
