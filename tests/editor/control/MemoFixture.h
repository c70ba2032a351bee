#pragma once
// A memo on the offscreen platform whose text is measured with fixed advances (10 pixels a
// character) and formatted at once, under a virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "FakeMeasure.h"
#include "editor/control/Lexmira.h"
#include "tests/support/VirtualClockScope.h"

// The same words in each code page a memo's font character set can name, as bytes of that
// code page (Python's str.encode) and as the characters they stand for.
struct CodePageText {
  const char* name;
  TFontCharset charset;
  std::string_view bytes;
  const char16_t* unicode;
};
inline constexpr CodePageText kCodePageTexts[] = {
    {"1250", EASTEUROPE_CHARSET, "\xA3\xF3" "d\x9F \x8A\x9D\xF9", u"Łódź Šťů"},
    {"1251", RUSSIAN_CHARSET, "\xC6\xB8\xEB\xF3\xE4\xFC \xAF\xBF", u"Жёлудь Її"},
    {"1252", ANSI_CHARSET, "Stra\xDF" "e \x8C" "uvre", u"Straße Œuvre"},
    {"1253", GREEK_CHARSET, "\xD9\xEC\xDD\xE3\xE1 \xC0\xE0", u"Ωμέγα ΐΰ"},
};

inline TMemoryStream StreamOfText(std::string_view bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

// `count` lines of the given text, as the memo holds them: CR LF between lines, none after
// the last.
inline std::string LinesOf(int count, const std::string& line = "line") {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + (i + 1 < count ? "\r\n" : "");
  return text;
}

// Each measuring call takes one virtual millisecond, so that formatting steps fill their
// time budget after a known amount of work.
class SlowMeasure : public FakeMeasure {
 public:
  explicit SlowMeasure(VirtualClock& clock) : clock_(clock) {}
  std::int32_t TextExtent(const char* text, std::int32_t count) override {
    clock_.Advance(1);
    return FakeMeasure::TextExtent(text, count);
  }

 private:
  VirtualClock& clock_;
};

class MemoFixture : public ::testing::Test {
 protected:
  MemoFixture() { Setup(*memo); }
  ~MemoFixture() override { memo->Free(); }

  static void Setup(TLexmira& m, TlxUpdateMode mode = umImmediate) {
    m.SetTextMeasure(std::make_unique<FakeMeasure>());
    m.setUpdateMode(mode);
    // The client area is the whole control: coordinates in the tests are the control's.
    m.setBorderStyle(bsNone);
    m.SetBounds(0, 0, 400, 200);
  }
  void Load(std::string_view text) {
    TMemoryStream stream = StreamOfText(text);
    memo->LoadFromStream(stream);
  }
  std::string Text() { return memo->GetTextContent(); }
  // Selects [from, to) with the caret at from.
  void Select(std::int32_t from, std::int32_t to) {
    memo->setSelStart(from);
    memo->setSelLength(to - from);
  }
  void Type(std::string_view chars) {
    for (char c : chars) memo->setSelText(std::string(1, c));
  }

  VirtualClockScope clock;
  TLexmira* memo = new TLexmira(nullptr);
};
