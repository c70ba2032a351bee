// Thousands of random replacements, each checked against a plain string holding the same
// text and against the store's own rules, with style codes, attributes and nested blocks in
// the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/editor/document/StoreInvariants.h"
#include "tests/editor/document/StoreText.h"

namespace {

// The style bit of each code, written out again here so that the model does not lean on
// the code under test.
unsigned char CodeBit(char c) {
  switch (c) {
    case 1: return 0x02;
    case 2: return 0x01;
    case 3: return 0x10;
    case 4: return 0x20;
    case 21: return 0x04;
    default: return 0;
  }
}

unsigned char Toggled(const std::string& text) {
  unsigned char style = 0;
  for (char c : text) style ^= CodeBit(c);
  return style;
}

std::string Restoring(unsigned char balance) {
  std::string out;
  for (char code : {char{21}, char{1}, char{2}, char{3}, char{4}}) {
    if (balance & CodeBit(code)) out += code;
  }
  return out;
}

class RandomEdits {
 public:
  explicit RandomEdits(unsigned seed) : rng_(seed) {}

  std::int32_t Below(std::int32_t n) { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(rng_); }

  // A position not between the CR and the LF of a break.
  std::int32_t Position(const std::string& model) {
    std::int32_t p = Below(static_cast<std::int32_t>(model.size()) + 1);
    if (p > 0 && model[static_cast<std::size_t>(p - 1)] == '\r') --p;
    return p;
  }

  // A buffer and the text it stands for once its breaks count as CR LF. A break never
  // directly follows a break, so that a lone CR and a lone LF cannot pair up.
  std::pair<std::string, std::string> Buffer() {
    static const char* const kWords[] = {"a", "bc", " ", "\t", "\x01", "\x02", "\x15", "xyz", "\x03\x04"};
    static const char* const kBreaks[] = {"\r\n", "\n\r", "\r", "\n"};
    std::string buffer;
    std::string meant;
    bool lastWasBreak = false;
    for (std::int32_t n = Below(10); n > 0; --n) {
      if (!lastWasBreak && Below(3) == 0) {
        buffer += kBreaks[Below(4)];
        meant += "\r\n";
        lastWasBreak = true;
      } else {
        const char* word = kWords[Below(9)];
        buffer += word;
        meant += word;
        lastWasBreak = false;
      }
    }
    return {buffer, meant};
  }

 private:
  std::mt19937 rng_;
};

// Replaces up to span characters from start (not splitting a break) by the buffer, which
// stands for meant, in the store (with restoring codes) and in the model, and checks what the
// replacement tells.
void ReplaceChecked(TParagraphsList& store, std::string& model, std::int32_t start, std::int32_t span,
                    const std::pair<std::string, std::string>& text) {
  std::int32_t stop = std::min(start + span, static_cast<std::int32_t>(model.size()));
  if (stop > start && model[static_cast<std::size_t>(stop - 1)] == '\r') --stop;
  const auto& [buffer, meant] = text;
  const std::string removed = model.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start));
  const std::string codes = Restoring(Toggled(meant) ^ Toggled(removed));
  SCOPED_TRACE("replacing " + std::to_string(start) + ".." + std::to_string(stop));
  const Replaced r = Replace(store, start, stop, buffer.c_str());
  model.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start), meant + codes);
  ASSERT_EQ(r.startPos, start);
  ASSERT_EQ(r.stopPos, start + static_cast<std::int32_t>(meant.size() + codes.size()));
  ASSERT_EQ(r.charDelta, static_cast<std::int32_t>(meant.size() + codes.size()) - (stop - start));
}

std::pair<std::string, std::string> NoText() { return {}; }

class InsertBufRandom : public testing::TestWithParam<unsigned> {};

TEST_P(InsertBufRandom, ThousandsOfReplacementsMatchAPlainStringAndKeepTheStoreConsistent) {
  TParagraphsList store;
  store.StaticFormat = true;
  std::string initial;
  for (int i = 0; i < 40; ++i) initial += "line " + std::to_string(i) + (i % 7 == 3 ? "\x02" : "") + "\n";
  LoadText(store, initial);
  std::string model = WholeText(store);
  RandomEdits random(GetParam());
  // What the run went through, so that a change of the generator cannot leave blocks out.
  std::int32_t deepestLevel = 0;
  std::int32_t mostHidden = 0;
  std::int32_t mostParagraphs = 0;
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::int32_t count = store.Count();
    const std::int32_t op = random.Below(40);
    SCOPED_TRACE("operation " + std::to_string(op));
    switch (op) {
      case 0:
      case 4: {
        const std::int32_t first = random.Below(count);
        store.MakeCollapsibleBlock(first, std::min(count - 1, first + random.Below(8)));
        break;
      }
      case 1:
        store.CollapseExpandPar(random.Below(count), 0, 31, random.Below(2) == 0);
        break;
      case 2:
        store.RemoveCollapsibleBlock(random.Below(count));
        break;
      case 3: {
        TLexmNavigator nav(store);
        nav.SetPos(random.Position(model));
        DynInfoRec keyword;
        keyword.style = 0xC0;
        keyword.context = step;
        nav.AddDyn(keyword);
        break;
      }
      default: {
        // Mostly short ranges, now and then one over many paragraphs; longer texts lose more.
        const std::int32_t start = random.Position(model);
        const std::int32_t span = random.Below(20) == 0 ? random.Below(300) : random.Below(model.size() > 3000 ? 40 : 10);
        ReplaceChecked(store, model, start, span, random.Buffer());
      }
    }
    ASSERT_EQ(WholeText(store), model);
    ASSERT_EQ(BrokenInvariant(store), "");
    std::int32_t hidden = 0;
    for (std::int32_t p = 0; p < store.Count(); ++p) {
      deepestLevel = std::max(deepestLevel, ParBlockLevel(store.getParPointers(p)));
      hidden += (store.getParPointers(p)->state & lxpHidden) ? 1 : 0;
    }
    mostHidden = std::max(mostHidden, hidden);
    mostParagraphs = std::max(mostParagraphs, store.Count());
  }
  EXPECT_GE(deepestLevel, 3);
  EXPECT_GE(mostHidden, 5);
  EXPECT_GE(mostParagraphs, 60);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InsertBufRandom, testing::Values(20261212u, 71u, 4242u));

// Long paragraphs broken and joined again and again, so that halves share buffers, are joined
// back into them, grow out of them and are edited while they share: breaks typed alone or
// within other text, breaks removed alone or with text around them, and edits anywhere.
TEST_P(InsertBufRandom, LongParagraphsBrokenAndJoinedMatchAPlainString) {
  TParagraphsList store;
  store.StaticFormat = true;
  const std::string initial =
      std::string(150000, 'a') + "\x02" + std::string(70000, 'b') + "\r\n" + std::string(90000, 'c');
  LoadText(store, initial);
  std::string model = WholeText(store);
  RandomEdits random(GetParam());
  std::int32_t mostParagraphs = 0;
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::int32_t at = random.Position(model);
    const std::size_t nextBreak = model.find("\r\n", static_cast<std::size_t>(at));
    switch (random.Below(6)) {
      case 0:
      case 1:
        ReplaceChecked(store, model, at, 0, {"\r\n", "\r\n"});
        ASSERT_EQ(WholeText(store), model);
        ASSERT_EQ(BrokenInvariant(store), "");
        ReplaceChecked(store, model, std::max(0, at - random.Below(2)), 3, random.Below(2) == 0 ? NoText() : random.Buffer());
        break;
      case 2:
        ReplaceChecked(store, model, at, 0, {"\r\n", "\r\n"});
        break;
      case 3:
        if (nextBreak != std::string::npos) {
          const std::int32_t from = std::max(0, static_cast<std::int32_t>(nextBreak) - random.Below(2));
          ReplaceChecked(store, model, from, 3, random.Below(2) == 0 ? NoText() : random.Buffer());
        }
        break;
      default:
        ReplaceChecked(store, model, at, random.Below(4), random.Buffer());
    }
    ASSERT_EQ(WholeText(store), model);
    ASSERT_EQ(BrokenInvariant(store), "");
    mostParagraphs = std::max(mostParagraphs, store.Count());
  }
  EXPECT_GE(mostParagraphs, 8);
}

}  // namespace
