// Edits re-parse the start/stop ranges they touch: after any edit the attributes are those
// a fresh memo computes for the same text.

#include <span>
#include <utility>

#include "MemoFixture.h"
#include "editor/document/ParAccessors.h"

namespace {

class MemoHighlight : public MemoFixture {
 protected:
  static void AddKeys(TLexmira& m) {
    m.StartStopKeys.AddStartStopKey("/*", "*/", 0, lxfsItalic, 1, 0, 0, 0, false);
    m.StartStopKeys.AddStartStopKey("//", "", 0, 0, 2, 0, 0, 0, true);
  }
  // Per paragraph, the context in force at each character, then where its records stand.
  static std::string Contexts(TLexmira& m) {
    m.FormatNow(0, m.GetParCount() - 1, false, false);
    std::string out;
    for (std::int32_t p = 0; p < m.GetParCount(); ++p) {
      ParInfo* par = m.Paragraphs().getParPointers(p);
      const TDynInfoArray* dyns = GetDynArray(par);
      const DynInfoRec* rec = GetStartDynAttrib(par);
      std::size_t next = 0;
      for (std::int32_t i = 0; i < GetParLength(par); ++i) {
        while (dyns && next < dyns->size() && (*dyns)[next].offset <= i) rec = &(*dyns)[next++];
        out += static_cast<char>('0' + DynToContext(*rec));
      }
      for (std::size_t k = 0; dyns && k < dyns->size(); ++k) out += " @" + std::to_string((*dyns)[k].offset);
      out += '|';
    }
    return out;
  }
  std::string Fresh(const std::string& text, bool codes = false) {
    TLexmira* fresh = new TLexmira(nullptr);
    Setup(*fresh);
    AddKeys(*fresh);
    fresh->setStaticFormat(codes);
    TMemoryStream stream = StreamOfText(text);
    fresh->LoadFromStream(stream);
    const std::string contexts = Contexts(*fresh);
    fresh->Free();
    return contexts;
  }
};

TEST_F(MemoHighlight, EditsInAndAroundKeysReparseWhatTheyTouch) {
  struct Case {
    std::int32_t from, to;
    const char* text;
  };
  const std::string base = "a /* b */ c\r\nd // e\r\nf /* g\r\nh */ i";
  const Case cases[] = {
      {3, 4, ""},       {2, 3, ""},   {2, 2, "/"},    {7, 8, ""},         {0, 0, "/*"},  {4, 4, "*/"},
      {15, 16, "*"},    {16, 17, ""}, {23, 25, ""},   {30, 31, "x"},      {5, 6, "\r\n"}, {11, 13, ""},
      {10, 31, "q"},    {2, 4, "//"}, {8, 8, "/*"},   {24, 24, "*/ /*"}, {2, 5, ""},    {6, 9, "x"},
      {1, 3, "/"},      {15, 20, "/"}, {22, 32, ""},  {0, 35, "// all"}, {7, 7, "x"}, {6, 6, "x"}, {5, 7, "xy"}, {27, 27, "x"},
  };
  // "/*/" opens a comment that "*/" would close if read across the start key's last character;
  // typing into the "*/" before such a "/*/" lets the comment run on to the "*/" it overlapped;
  // a "/" typed into "**//" opens a comment over the "//" that stood right after the new key; a
  // comment pasted before a "/*/", and longer than what it replaces, closes on that "*/".
  const std::string overlapping = "a /*/ b\r\nc */ d /* x *//*/ e */ f g /* x */**//* x */ h";
  const Case afterOverlap[] = {{5, 5, "x"},      {5, 6, ""},   {4, 4, "x"},   {6, 7, "*"},
                               {5, 5, "\r\n"}, {3, 3, "*"},  {22, 22, "a"}, {44, 44, "/"},
                               {0, 2, "/* xxxx "}, {2, 2, "/* xxxx "}, {16, 21, "/* b"}};
  for (const auto& [text, group] : {std::pair{base, std::span<const Case>(cases)},
                                     std::pair{overlapping, std::span<const Case>(afterOverlap)}}) {
    for (const Case& c : group) {
      memo->Free();
      memo = new TLexmira(nullptr);
      Setup(*memo);
      AddKeys(*memo);
      Load(text);
      Contexts(*memo);
      Select(c.from, c.to);
      memo->SetSelTextBuf(c.text);
      EXPECT_EQ(Contexts(*memo), Fresh(Text())) << c.from << ".." << c.to << " by \"" << c.text << "\" gives " << Text();
    }
  }
}

// Bold set in a comment puts a style code right before its "*/": the comment closes after that
// key once, as a fresh parse closes it, however often it is set.
TEST_F(MemoHighlight, StyleCodesBeforeAStopKeyCloseTheRangeOnce) {
  const std::string text = "a /* b */ c /* d\r\ne */ f";
  for (const auto& [from, to] : {std::pair{0, 7}, std::pair{5, 7}, std::pair{2, 9}, std::pair{10, 20}}) {
    memo->Free();
    memo = new TLexmira(nullptr);
    Setup(*memo);
    AddKeys(*memo);
    memo->setStaticFormat(true);
    Load(text);
    for (int round = 0; round < 3; ++round) {
      Contexts(*memo);
      Select(from, to);
      memo->SetBold();
      EXPECT_EQ(Contexts(*memo), Fresh(Text(), true)) << from << ".." << to << " in round " << round;
    }
  }
}

}  // namespace
