#pragma once
// A document with key lists and a highlighting context over it, and a picture of the
// result: per paragraph, the context number in force at each character (0 for plain text).

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "StoreText.h"
#include "editor/highlight/HighlightContext.h"
#include "editor/highlight/StartStopParse.h"

struct HighlightDoc {
  TParagraphsList store;
  TKeywordList keywords;
  TStartStopKeyList pairs;
  TLexmNavigatorList navigators;
  TLexmHighlightContext ctx{store, keywords, pairs, nullptr, nullptr, {}, lxuAscii, true, true};
  DynInfoRec endAttr;

  explicit HighlightDoc(std::string_view text) {
    LoadText(store, text);
    ctx.navigators = &navigators;
    for (const char c : std::string(" \t.,;()=+-*/<>")) ctx.separators.set(static_cast<unsigned char>(c));
  }

  void ParseAll() { ParseStartStopNow(ctx, store.Count() - 1, endAttr); }

  // Replaces [from, to) by text the way the control does: the attribute at the end of the
  // old text is kept, the edited stretch re-parsed, and the parsing step runs to the end.
  void Edit(std::int32_t from, std::int32_t to, const std::string& text) {
    TLexmNavigator start(store);
    TLexmNavigator stop(store);
    start.SetPos(from);
    stop.SetPos(to);
    DynInfoRec saved = stop.GetDynInfo();
    std::int32_t charDelta = 0;
    std::int32_t lineDelta = 0;
    bool hit = false;
    store.InsertBuf(text.c_str(), start, stop, false, false, charDelta, lineDelta, hit);
    ApplyStartStopKeyListP(ctx, start, stop, saved);
    ParseStartStopNow(ctx, store.Count() - 1, saved);
  }

  // The same edit, re-parsed from the start of its first paragraph to the end of its last,
  // which is always wide enough to cover every key the edit touched.
  void EditWholeParagraphs(std::int32_t from, std::int32_t to, const std::string& text) {
    DynInfoRec saved = ReparseWholeParagraphs(from, to, text);
    ParseStartStopNow(ctx, store.Count() - 1, saved);
  }
  // That edit as the control makes it: the paragraphs after the re-parsed ones are left to
  // later parsing steps. Returns the attribute at the end of the re-parse.
  DynInfoRec ReparseWholeParagraphs(std::int32_t from, std::int32_t to, const std::string& text) {
    TLexmNavigator start(store);
    TLexmNavigator stop(store);
    start.SetPos(from);
    stop.SetPos(to);
    std::int32_t charDelta = 0;
    std::int32_t lineDelta = 0;
    bool hit = false;
    store.InsertBuf(text.c_str(), start, stop, false, false, charDelta, lineDelta, hit);
    start.setParNb(start.GetParNb());
    stop.setParOffset(GetParLength(stop.GetPar()));
    DynInfoRec saved;
    ApplyStartStopKeyListP(ctx, start, stop, saved);
    return saved;
  }

  void MarkAllFormatted() {
    for (std::int32_t p = 0; p < store.Count(); ++p) store.getParPointers(p)->state |= lxpFormatted;
  }
  bool Formatted(std::int32_t p) { return store.getParPointers(p)->state & lxpFormatted; }

  std::string Contexts(std::int32_t p) {
    ParInfo* par = store.getParPointers(p);
    const std::int32_t length = GetParLength(par);
    const TDynInfoArray* dyns = GetDynArray(par);
    const DynInfoRec* rec = GetStartDynAttrib(par);
    std::size_t next = 0;
    std::string out;
    for (std::int32_t i = 0; i < length; ++i) {
      while (dyns && next < dyns->size() && (*dyns)[next].offset <= i) rec = &(*dyns)[next++];
      out += static_cast<char>('0' + DynToContext(*rec));
    }
    return out;
  }
  std::vector<std::string> AllContexts() {
    std::vector<std::string> out;
    for (std::int32_t p = 0; p < store.Count(); ++p) out.push_back(Contexts(p));
    return out;
  }
};

using Pictures = std::vector<std::string>;

// Random text made of the keys of AddKeyPairs, letters, blanks and breaks.
inline std::string RandomKeyText(std::mt19937& rng, int pieces) {
  static const char* const kPieces[] = {"a", "b", " ", "/", "*", "'", "\r\n", "/*", "*/", "//"};
  std::string text;
  for (int i = 0; i < pieces; ++i) text += kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
  return text;
}

// Comments of both kinds and quoted strings.
inline void AddKeyPairs(HighlightDoc& doc) {
  doc.pairs.AddStartStopKey("/*", "*/", 0, 0, 1, 0, 0, 0, false);
  doc.pairs.AddStartStopKey("//", "", 0, 0, 2, 0, 0, 0, true);
  doc.pairs.AddStartStopKey("'", "'", 0, 0, 3, 0, 0, 0, true);
}
