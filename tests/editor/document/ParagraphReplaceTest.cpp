#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "editor/document/DynStyle.h"
#include "editor/document/ParText.h"
#include "tests/editor/document/StoreInvariants.h"
#include "tests/editor/document/StoreText.h"

namespace {

DynInfoRec Keyword(std::int32_t context) {
  DynInfoRec rec;
  rec.style = 0xC0;
  rec.context = context;
  return rec;
}

void AddKeyword(TParagraphsList& store, std::int32_t pos, std::int32_t context) {
  TLexmNavigator nav(store);
  nav.SetPos(pos);
  nav.AddDyn(Keyword(context));
}

// A replacement in a text loaded from LF-separated paragraphs, and the paragraphs after it.
struct EditCase {
  const char* name;
  const char* text;
  std::int32_t start, stop;
  const char* buffer;
  std::vector<std::string> paragraphs;
};

TEST(InsertBuf, BreakInsideAParagraphSplitsItAndCarriesTheAttributesAfterTheCaret) {
  TParagraphsList store;
  LoadText(store, "abcdef\nxyz");
  AddKeyword(store, 1, 5);
  AddKeyword(store, 4, 7);
  const Replaced r = Replace(store, 2, 2, "\r\n");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"ab", "cdef", "xyz"}));
  EXPECT_EQ(ParAttributes(store, 0), "start:0 1:5");
  EXPECT_EQ(ParAttributes(store, 1), "start:5 2:7");
  EXPECT_EQ(r.charDelta, 2);
  EXPECT_EQ(r.lineDelta, 1);
  EXPECT_EQ(r.startPos, 2);
  EXPECT_EQ(r.stopPos, 4);
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(InsertBuf, DeletingABreakJoinsAndKeepsTheFirstParagraphsStartAttributes) {
  TParagraphsList store;
  store.StaticFormat = true;
  LoadText(store, "\x02" "ab\ncd\x02\nef");  // the second paragraph starts bold
  const Replaced r = Replace(store, 3, 5, "");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"\x02" "abcd\x02", "ef"}));
  EXPECT_EQ(GetStartAttrib(store.getParPointers(0)), 0);
  EXPECT_EQ(r.charDelta, -2);
  EXPECT_EQ(r.lineDelta, -1);
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(InsertBuf, SegmentsEndAtEveryKindOfBreak) {
  struct Case {
    const char* name;
    const char* buffer;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"CR LF", "1\r\n2", {"a1", "2b"}},   {"LF CR", "1\n\r2", {"a1", "2b"}},
      {"lone CR", "1\r2", {"a1", "2b"}},   {"lone LF", "1\n2", {"a1", "2b"}},
      {"CR CR", "1\r\r2", {"a1", "", "2b"}}, {"LF LF", "\n\n", {"a", "", "b"}},
      {"none", "12", {"a12b"}},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    LoadText(store, "ab");
    Replace(store, 1, 1, c.buffer);
    EXPECT_EQ(Paragraphs(store), c.paragraphs) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

TEST(InsertBuf, KeepStyleRestoresTheCodesADeletionTookAway) {
  const EditCase cases[] = {
      {"bold code deleted", "a\x02" "bc", 1, 3, "", {"a\x02" "c"}},
      {"inserted code balanced", "abc", 1, 1, "\x01x", {"a\x01x\x01" "bc"}},
      {"order underline first", "a\x02\x15\x01" "b", 1, 4, "", {"a\x15\x01\x02" "b"}},
      {"across paragraphs", "a\x02" "b\ncd", 1, 6, "", {"a\x02" "d"}},
      {"breaks in the buffer", "a\x03" "b", 1, 2, "x\r\ny", {"ax", "y\x03" "b"}},
  };
  for (const EditCase& c : cases) {
    TParagraphsList store;
    store.StaticFormat = true;
    LoadText(store, c.text);
    Replace(store, c.start, c.stop, c.buffer);
    EXPECT_EQ(Paragraphs(store), c.paragraphs) << c.name;
  }
}

TEST(InsertBuf, WithoutKeepStyleADeletedCodeChangesTheTextAfterIt) {
  TParagraphsList store;
  store.StaticFormat = true;
  LoadText(store, "a\x02" "bc");
  Replace(store, 1, 3, "", false);
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"ac"}));
}

TEST(InsertBuf, RestoringCodesBeforeTheTailMoveTheTailsAttributesToo) {
  TParagraphsList store;
  store.StaticFormat = true;
  LoadText(store, "a\x02" "b\ncdXef");
  AddKeyword(store, 7, 9);  // at X
  Replace(store, 1, 6, "");  // takes "\x02" "b", the break and c
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"a\x02" "dXef"}));
  EXPECT_EQ(ParAttributes(store, 0), "start:0 3:9");
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(InsertBuf, DiscardingTrailingBlanks) {
  const EditCase cases[] = {
      {"break after blanks", "abc  ", 5, 5, "\r\n", {"abc", ""}},
      {"blank segments lose blanks", "ab", 1, 1, "x \r\ny\t", {"ax", "y\tb"}},
      {"last segment at the end", "ab", 2, 2, "c \t", {"abc"}},
  };
  for (const EditCase& c : cases) {
    TParagraphsList store;
    LoadText(store, c.text);
    Replace(store, c.start, c.stop, c.buffer, true, true);
    EXPECT_EQ(Paragraphs(store), c.paragraphs) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

TEST(InsertBuf, EmptyForEmptyChangesNothingButTheChangeMarks) {
  TParagraphsList store;
  LoadText(store, "abc\ndef");
  store.ModLastPar = -1;
  const Replaced r = Replace(store, 5, 5, "");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"abc", "def"}));
  EXPECT_TRUE(store.ChangePending);
  EXPECT_EQ(store.ModFirstPar, 1);
  EXPECT_EQ(store.ModLastPar, 1);
  EXPECT_EQ(r.charDelta, 0);
  EXPECT_EQ(r.lineDelta, 0);
  EXPECT_FALSE(r.attribsHit);
}

TEST(InsertBuf, InPlaceEditsGrowWithSlackAndShrinkOnlyWhenAnEighthWouldStayEmpty) {
  TParagraphsList store;
  LoadText(store, std::string(64, 'a'));
  struct Step {
    const char* name;
    std::int32_t start, stop;
    const char* buffer;
    std::int32_t capacity;
    bool keepsBuffer;  // else it is reallocated, which may leave it where it was or not
  };
  const Step steps[] = {
      {"the first edit takes the load buffer over, shrunk with slack", 0, 0, "b", 65 + 1 + 1, false},
      {"outgrowing the slack grows by 1/64", 0, 0, "cd", 67 + 1 + 1, false},
      {"fits the slack", 0, 0, "e", 69, true},
      {"less than an eighth left empty stays", 0, 5, "", 69, true},
      {"an eighth left empty shrinks", 0, 5, "", 58 + 1, false},
  };
  for (const Step& s : steps) {
    const char* before = store.getParPointers(0)->text;
    Replace(store, s.start, s.stop, s.buffer);
    EXPECT_EQ(ParTextCapacity(store.getParPointers(0)->text), s.capacity) << s.name;
    if (s.keepsBuffer) {
      EXPECT_EQ(store.getParPointers(0)->text, before) << s.name;
    }
    EXPECT_EQ(BrokenInvariant(store), "") << s.name;
  }
  EXPECT_EQ(ParText(store, 0), std::string(58, 'a'));
}

// A paragraph alone in the buffer it was loaded into takes the buffer over at its first edit
// instead of copying its text; one whose buffer holds another paragraph's text too gets a copy,
// with the slack of a grown buffer, so that the edit needs no second one.
TEST(InsertBuf, TheFirstEditTakesOverALoadBufferOnlyWhenNoOtherTextLiesThere) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::int32_t> editedPars;  // in turn, an "x" at the start of each
    std::int32_t buffersLeft;
    std::int32_t capacity;  // of the last one edited
  };
  const Case cases[] = {
      {"a long line alone in its grown buffer", std::string(200000, 'a'), {0}, 0, 200001 + 3125 + 1},
      {"a short text alone in the first buffer", "abc", {0}, 0, 4 + 1},
      {"the next paragraph's text lies in the buffer", std::string(640, 'a') + "\r\ndef", {0}, 1, 640 + 10 + 1},
      {"the next paragraph owns its text, the one after it does not", "abc\r\ndef\r\nghi", {1, 0}, 1, 4 + 1},
      {"every later paragraph owns its text", "abc\r\ndef\r\nghi", {2, 1, 0}, 0, 4 + 1},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    LoadText(store, c.text);
    ASSERT_EQ(store.LoadBufferCount(), 1) << c.name;
    std::vector<std::string> expected = Paragraphs(store);
    for (const std::int32_t p : c.editedPars) {
      Replace(store, store.getParPointers(p)->absOffset, store.getParPointers(p)->absOffset, "x");
      expected[static_cast<std::size_t>(p)].insert(0, "x");
    }
    EXPECT_EQ(store.LoadBufferCount(), c.buffersLeft) << c.name;
    EXPECT_EQ(ParTextCapacity(store.getParPointers(c.editedPars.back())->text), c.capacity) << c.name;
    EXPECT_EQ(Paragraphs(store), expected) << c.name;
    EXPECT_EQ(BrokenInvariant(store), "") << c.name;
  }
}

// A break in a long paragraph alone in its load buffer leaves both halves in that buffer, the
// tail moved on past the NUL after the head and half the room the buffer has beyond both (at
// most 64 KiB, more than there is here), and the store holding the buffer; the tail's edits
// stay there, and joining the two again gives the paragraph the buffer back, with the capacity
// a new buffer would get. A short tail gets a buffer of its own.
TEST(InsertBuf, BreaksAndJoinsKeepLongTextsInTheirBuffer) {
  TParagraphsList store;
  const std::string line = std::string(100000, 'a') + std::string(100000, 'b');
  LoadText(store, line);
  const char* buffer = store.getParPointers(0)->text;
  const char* tail = buffer + 100001 + (ParTextCapacity(buffer) - 200002) / 2;
  Replace(store, 100000, 100000, "\r\n");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{std::string(100000, 'a'), std::string(100000, 'b')}));
  EXPECT_EQ(store.LoadBufferCount(), 1);
  EXPECT_EQ(store.getParPointers(0)->text, buffer);
  EXPECT_EQ(store.getParPointers(1)->text, tail);
  EXPECT_EQ(store.getParPointers(0)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(store.getParPointers(1)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(BrokenInvariant(store), "");
  // Typing into the tail grows it into the room left at the buffer's end; removing text there
  // frees none of it.
  Replace(store, 100002, 100002, "xy");
  Replace(store, 100003, 100004, "");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{std::string(100000, 'a'), 'x' + std::string(100000, 'b')}));
  EXPECT_EQ(store.LoadBufferCount(), 1);
  EXPECT_EQ(store.getParPointers(1)->text, tail);
  EXPECT_EQ(store.getParPointers(1)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(BrokenInvariant(store), "");
  Replace(store, 100000, 100003, "c");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{std::string(100000, 'a') + 'c' + std::string(100000, 'b')}));
  EXPECT_EQ(store.LoadBufferCount(), 0);
  EXPECT_EQ(ParTextCapacity(store.getParPointers(0)->text), 200001 + 3125 + 1);
  EXPECT_EQ(BrokenInvariant(store), "");
  Replace(store, 150000, 150000, "\r\n");
  EXPECT_EQ(store.LoadBufferCount(), 0);
  EXPECT_EQ(ParTextCapacity(store.getParPointers(0)->text), 150000 + 2343 + 1);
  EXPECT_EQ(ParTextCapacity(store.getParPointers(1)->text), 50001 + 781 + 1);
  EXPECT_EQ(BrokenInvariant(store), "");
}

// While the halves of a long break share a buffer, each grows where it lies, the head into the
// room left before the tail and the tail into the room at the buffer's end, until its room is
// used up; then it moves to a buffer of its own, and the buffer is freed once both have.
TEST(InsertBuf, SharedHalvesMoveOutWhenTheyCannotGrowWhereTheyLie) {
  TParagraphsList store;
  const std::string a(100000, 'a');
  const std::string b(100000, 'b');
  LoadText(store, a + b);
  const char* buffer = store.getParPointers(0)->text;
  const std::int32_t spare = ParTextCapacity(buffer) - 200002;  // beyond both halves and their NULs
  const std::int32_t gap = spare / 2;
  Replace(store, 100000, 100000, "\r\n");
  const char* tail = buffer + 100001 + gap;
  ASSERT_EQ(store.getParPointers(1)->text, tail);
  // Fills the head's room up to the byte before the tail, the head's NUL.
  const std::string headGrown(static_cast<std::size_t>(gap), 'h');
  Replace(store, 0, 0, headGrown.c_str());
  EXPECT_EQ(store.getParPointers(0)->text, buffer);
  EXPECT_EQ(store.getParPointers(0)->state & lxpOwnTextBuffer, 0);
  Replace(store, 0, 0, "i");
  EXPECT_NE(store.getParPointers(0)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(store.getParPointers(1)->text, tail);
  // Fills the buffer up to its last byte, the tail's NUL.
  const std::string tailGrown(static_cast<std::size_t>(spare - gap), 't');
  const std::int32_t tailStart = AbsOffset(store, 1);
  Replace(store, tailStart, tailStart, tailGrown.c_str());
  EXPECT_EQ(store.getParPointers(1)->text, tail);
  EXPECT_EQ(store.getParPointers(1)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(store.LoadBufferCount(), 1);
  Replace(store, tailStart, tailStart, "u");
  EXPECT_NE(store.getParPointers(1)->state & lxpOwnTextBuffer, 0);
  EXPECT_EQ(store.LoadBufferCount(), 0);
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"i" + headGrown + a, "u" + tailGrown + b}));
  EXPECT_EQ(BrokenInvariant(store), "");
}

// Edits made in turn on a loaded text, the paragraphs they leave, and how many load buffers
// the store still holds afterwards.
struct BufferCase {
  struct Edit {
    std::int32_t from, to;
    const char* text;
  };
  const char* name;
  std::string text;
  std::vector<Edit> edits;
  std::vector<std::string> paragraphs;
  std::int32_t buffersLeft;
};

void ExpectEditsLeave(TParagraphsList& store, const BufferCase& c) {
  LoadText(store, c.text);
  for (const BufferCase::Edit& e : c.edits) Replace(store, e.from, e.to, e.text);
  EXPECT_EQ(Paragraphs(store), c.paragraphs) << c.name;
  EXPECT_EQ(store.LoadBufferCount(), c.buffersLeft) << c.name;
  EXPECT_EQ(BrokenInvariant(store), "") << c.name;
}

// A join whose head has a buffer of its own too small for the joined text is built in the
// load buffer the tail lies in, when no paragraph outside the join has text there: the store
// lets go of that buffer, which gets the capacity a new one would. Otherwise the buffer stays
// with the store.
TEST(InsertBuf, AJoinIsBuiltInTheTailsBufferWhenTheHeadsWouldHaveToGrow) {
  // The last edit of each case is the join; the number is the joined paragraph.
  const std::pair<BufferCase, std::int32_t> cases[] = {
      {{"an edited paragraph and the one after it", "abc\r\ndef", {{0, 0, "x"}, {4, 6, ""}}, {"xabcdef"}, 0}, 0},
      {{"an earlier paragraph's text lies in the tail's buffer", "abc\r\ndef\r\nghi", {{5, 5, "x"}, {9, 11, ""}},
        {"abc", "xdefghi"}, 1},
       1},
  };
  for (const auto& [c, joinedPar] : cases) {
    TParagraphsList store;
    ExpectEditsLeave(store, c);
    const std::int32_t n = GetParLength(store.getParPointers(joinedPar));
    EXPECT_EQ(ParTextCapacity(store.getParPointers(joinedPar)->text), SlackedParCapacity(n)) << c.name;
  }
}

// When the head of a long break has grown out of the shared buffer, joining the halves moves
// the tail by what the head grew and copies the head back to where it lay, into memory the text
// filled before, instead of growing the head's buffer for a copy of the tail.
TEST(InsertBuf, AJoinOfALongBreakWhoseHeadMovedOutTakesTheSharedBufferBack) {
  TParagraphsList store;
  const std::string a(100000, 'a');
  const std::string b(100000, 'b');
  LoadText(store, a + b);
  const char* buffer = store.getParPointers(0)->text;
  const std::int32_t capacity = ParTextCapacity(buffer);
  Replace(store, 100000, 100000, "\r\n");
  // As much as the buffer holds with both halves and a NUL: more than the room before the tail.
  const std::string h(static_cast<std::size_t>(capacity - 200001), 'h');
  Replace(store, 0, 0, h.c_str());
  ASSERT_NE(store.getParPointers(0)->state & lxpOwnTextBuffer, 0);
  const std::int32_t join = GetParLength(store.getParPointers(0));
  Replace(store, join, join + 2, "");
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{h + a + b}));
  EXPECT_EQ(store.getParPointers(0)->text, buffer);
  EXPECT_EQ(ParTextCapacity(store.getParPointers(0)->text), capacity);
  EXPECT_EQ(store.LoadBufferCount(), 0);
  EXPECT_EQ(BrokenInvariant(store), "");
}

// A load buffer that no paragraph's text lies in any more, once edits gave those paragraphs
// buffers of their own or removed them, is freed at once instead of staying with the store
// until the next load: breaking a long line, editing its halves out and joining them, over
// and over, would keep another buffer as long as the line each time.
TEST(InsertBuf, ALoadBufferNoTextLiesInAnyMoreIsFreed) {
  const std::string a(100000, 'a');
  const std::string b(100000, 'b');
  const BufferCase cases[] = {
      {"each paragraph edited in turn", "abc\r\ndef\r\nghi", {{0, 0, "x"}, {6, 6, "y"}, {12, 12, "z"}},
       {"xabc", "ydef", "zghi"}, 0},
      {"the last paragraph not edited", "abc\r\ndef\r\nghi", {{0, 0, "x"}, {6, 6, "y"}}, {"xabc", "ydef", "ghi"}, 1},
      {"a paragraph edited between two that are not", "abc\r\ndef\r\nghi", {{5, 8, "x"}}, {"abc", "x", "ghi"}, 1},
      {"every paragraph replaced", "abc\r\ndef", {{0, 8, "new"}}, {"new"}, 0},
      {"the first two of three paragraphs replaced", "abc\r\ndef\r\nghi", {{0, 8, "new"}}, {"new", "ghi"}, 1},
      {"a long line broken, its head edited and its tail removed", a + b,
       {{100000, 100000, "\r\n"}, {0, 0, "h"}, {100001, 200003, ""}}, {'h' + a}, 0},
  };
  for (const BufferCase& c : cases) {
    TParagraphsList store;
    ExpectEditsLeave(store, c);
  }
}

// Three display lines [0,4) [4,8) [8,12) of "aaaabbbbcccc".
void FormatThreeLines(TParagraphsList& store) {
  TLinesList lines;
  lines.SetPar(store.getParPointers(0));
  lines.SetCount(3);
  for (std::int32_t k = 0; k < 3; ++k) {
    LineInfo line;
    line.start = 4 * k;
    line.stop = line.stretchFrom = 4 * k + 4;
    lines.SetItem(k, line);
  }
}

std::vector<std::pair<std::int32_t, std::int32_t>> LineSpans(TParagraphsList& store, std::int32_t par = 0) {
  TLinesList lines;
  lines.SetPar(store.getParPointers(par));
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (std::int32_t k = 0; k < lines.GetCount(); ++k) out.emplace_back(lines.GetItem(k).start, lines.GetItem(k).stop);
  return out;
}

TEST(InsertBuf, InPlaceEditsPatchTheDisplayLines) {
  using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;
  struct Case {
    const char* name;
    std::int32_t start, stop;
    const char* buffer;
    Spans spans;
  };
  const Case cases[] = {
      {"typing in the middle line", 5, 5, "xy", Spans{{0, 4}, {4, 10}, {10, 14}}},
      {"deleting over a line end", 2, 6, "", Spans{{0, 2}, {2, 4}, {4, 8}}},
      {"replacing over three lines", 2, 10, "z", Spans{{0, 3}, {3, 3}, {3, 5}}},
  };
  for (const bool loadBatchOpen : {false, true}) {
    for (const Case& c : cases) {
      TParagraphsList store;
      LoadText(store, "aaaabbbbcccc");
      store.LineCount = store.VisibleLineCount = 3;
      FormatThreeLines(store);
      // The control ends the load's batch; while it stands, the load voids the lines for every
      // edit that joins it.
      if (!loadBatchOpen) store.ModLastPar = -1;
      const Replaced r = Replace(store, c.start, c.stop, c.buffer);
      EXPECT_EQ(LineSpans(store), c.spans) << c.name;
      EXPECT_EQ(store.LinesPatched, !loadBatchOpen) << c.name;
      EXPECT_EQ(r.lineDelta, 0) << c.name;
    }
  }
}

// A break and a join carry the formatted lines of the text they keep into the new paragraphs:
// the line that holds a seam ends (or starts) there, the lines after it move with the text,
// and the edit counts them.
TEST(InsertBuf, BreaksAndJoinsCarryTheDisplayLines) {
  using Spans = std::vector<std::pair<std::int32_t, std::int32_t>>;
  TParagraphsList store;
  LoadText(store, "aaaabbbbcccc");
  store.LineCount = store.VisibleLineCount = 3;
  FormatThreeLines(store);
  store.getParPointers(0)->state |= lxpFormatted;
  Replaced r = Replace(store, 6, 6, "\r\n");
  EXPECT_EQ(LineSpans(store, 0), (Spans{{0, 4}, {4, 6}}));
  EXPECT_EQ(LineSpans(store, 1), (Spans{{0, 2}, {2, 6}}));
  EXPECT_EQ(r.lineDelta, 1);
  EXPECT_EQ(BrokenInvariant(store), "");
  r = Replace(store, 5, 9, "x");
  EXPECT_EQ(WholeText(store), "aaaabxbcccc");
  EXPECT_EQ(LineSpans(store, 0), (Spans{{0, 4}, {4, 7}, {7, 11}}));
  EXPECT_EQ(r.lineDelta, -1);
  EXPECT_EQ(BrokenInvariant(store), "");
  // Lines that no longer describe their text are not carried: the new paragraph has one.
  store.MarkUnformatted();
  r = Replace(store, 2, 2, "\r\n");
  EXPECT_EQ(LineSpans(store, 1), (Spans{{0, 9}}));
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(InsertBuf, AnEditOverAnAttributeDropsTheLinesAfterItsLine) {
  TParagraphsList store;
  LoadText(store, "aaaabbbbcccc");
  store.LineCount = store.VisibleLineCount = 3;
  FormatThreeLines(store);
  AddKeyword(store, 5, 3);
  const Replaced r = Replace(store, 4, 6, "x");
  EXPECT_TRUE(r.attribsHit);
  EXPECT_EQ(LineSpans(store), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 4}, {4, 11}}));
  EXPECT_EQ(r.lineDelta, -1);
  EXPECT_FALSE(store.LinesPatched);
  EXPECT_EQ(BrokenInvariant(store), "");
}

TEST(InsertBuf, AttributesHitTellsWhetherARecordLayInsideTheRange) {
  struct Case {
    const char* name;
    std::int32_t start, stop;
    bool hit;
  };
  // "abcdef" with a record at c, "ghij" with none.
  const Case cases[] = {
      {"before it", 0, 1, false},      {"over it", 1, 3, true},         {"ending at it", 0, 2, true},
      {"after it", 4, 5, false},       {"from it over a break", 2, 9, true}, {"second paragraph", 8, 10, false},
  };
  for (const Case& c : cases) {
    TParagraphsList store;
    LoadText(store, "abcdef\nghij");
    AddKeyword(store, 2, 1);
    EXPECT_EQ(Replace(store, c.start, c.stop, "").attribsHit, c.hit) << c.name;
  }
}

TEST(InsertBuf, TooLongIsRefusedBeforeAnythingChanges) {
  TParagraphsList store;
  LoadText(store, "abc\ndef");
  // A text this long would need gigabytes; only the totals matter to the check.
  store.CharCount = INT_MAX - 3;
  TLexmNavigator start(store);
  TLexmNavigator stop(store);
  start.SetPos(1);
  stop.SetPos(1);
  std::int32_t charDelta = 0;
  std::int32_t lineDelta = 0;
  bool hit = false;
  EXPECT_THROW(store.InsertBuf("xyz\r\n", start, stop, false, true, charDelta, lineDelta, hit), Exception);
  EXPECT_EQ(Paragraphs(store), (std::vector<std::string>{"abc", "def"}));
  EXPECT_FALSE(store.ChangePending);
  EXPECT_EQ(store.Count(), 2);
}

TEST(InsertBuf, SplitsAndJoinsMoveTheLaterRecordsAcrossTheArraysBlocks) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) {
    lines.push_back("l" + std::to_string(i));
    text += lines.back() + "\n";
  }
  lines.emplace_back();
  TParagraphsList store;
  LoadText(store, text);
  Replace(store, 1, 1, "\r\n\r\n");  // "l", "", "0": two records more
  std::vector<std::string> split = lines;
  split[0] = "0";
  split.insert(split.begin(), {"l", ""});
  EXPECT_EQ(Paragraphs(store), split);
  EXPECT_EQ(BrokenInvariant(store), "");
  Replace(store, 1, 5, "");
  EXPECT_EQ(Paragraphs(store), lines);
  EXPECT_EQ(BrokenInvariant(store), "");
}

}  // namespace
