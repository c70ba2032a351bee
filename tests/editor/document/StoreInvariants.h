/*
 * BrokenInvariant walks the records in order, recomputes offsets and line numbers from the lengths
 * and line counts, and compares them with the stored fields, then with the store's totals. Rules
 * that link neighbours, such as block levels and start styles, are checked against the paragraph
 * before. Replace drives InsertBuf from plain character positions and gathers its results, and
 * WholeText gives the text to compare afterwards.
 */
#pragma once
// What must hold of a paragraph store after any edit, and a short way to replace a range.

#include <cstring>
#include <string>

#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"

// The first broken rule as a short text, or empty when the store is consistent.
inline std::string BrokenInvariant(const TParagraphsList& store) {
  std::int32_t offset = 0;
  std::int32_t visible = 0;
  std::int32_t lines = 0;
  for (std::int32_t p = 0; p < store.Count(); ++p) {
    const ParInfo* par = store.getParPointers(p);
    const std::string at = " of paragraph " + std::to_string(p);
    const std::int32_t length = GetParLength(par);
    if (par->absOffset != offset) return "offset" + at;
    if (par->firstLine != visible) return "first line" + at;
    // Text must be NUL-terminated with no NUL inside it, or strlen would differ from the length.
    // An empty paragraph may have a null text.
    if (length > 0 && (par->text == nullptr || std::strlen(par->text) != static_cast<std::size_t>(length))) {
      return "text length" + at;
    }
    if (const TDynInfoArray* dyns = GetDynArray(const_cast<ParInfo*>(par))) {
      for (std::size_t k = 0; k < dyns->size(); ++k) {
        const std::int32_t o = (*dyns)[k].offset;
        // An attribute may sit at the very end of the text, and two may share an offset, but they
        // must not go backwards.
        if (o < 0 || o > length || (k > 0 && o < (*dyns)[k - 1].offset)) return "attribute offsets" + at;
      }
    }
    if (p > 0 && lxsGetParBlockEndLevel(store.getParPointers(p - 1)) != lxsGetParBlockStartLevel(par)) {
      return "block levels" + at;
    }
    // Toggling the codes of the previous paragraph from its start style must give this one's start
    // style: after a plain start and "x\x02y", the next paragraph starts bold.
    if (store.StaticFormat && p > 0) {
      const ParInfo* prev = store.getParPointers(p - 1);
      TLexmFontStyles style = GetStartAttrib(prev);
      for (std::int32_t i = 0; i < GetParLength(prev); ++i) style = XORStyleCode(style, prev->text[i]);
      if (style != GetStartAttrib(par)) return "start style" + at;
    }
    // Each break counts as two characters, whichever style the text was loaded with.
    offset += length + 2;
    lines += GetLineCount(par);
    // Hidden lines count in LineCount only, so a hidden paragraph has the same firstLine as the
    // paragraph after it.
    if (!(par->state & lxpHidden)) visible += GetLineCount(par);
  }
  // No break follows the last paragraph: "ab" and "end" add up to 4 + 5, and CharCount is 7.
  if (store.CharCount != offset - 2) return "CharCount";
  if (store.LineCount != lines) return "LineCount";
  if (store.VisibleLineCount != visible) return "VisibleLineCount";
  return {};
}

struct Replaced {
  std::int32_t charDelta = 0;
  std::int32_t lineDelta = 0;
  bool attribsHit = false;
  std::int32_t startPos = 0;
  std::int32_t stopPos = 0;
};

// Equal start and stop insert, and an empty buffer deletes. Note that InsertBuf takes the two
// flags in the opposite order.
inline Replaced Replace(TParagraphsList& store, std::int32_t start, std::int32_t stop, const char* buffer,
                        bool keepStyle = true, bool discardTrailingBlanks = false) {
  TLexmNavigator startNav(store);
  TLexmNavigator stopNav(store);
  startNav.SetPos(start);
  stopNav.SetPos(stop);
  Replaced r;
  store.InsertBuf(buffer, startNav, stopNav, discardTrailingBlanks, keepStyle, r.charDelta, r.lineDelta,
                  r.attribsHit);
  // Read after the edit, so these are the positions where InsertBuf left the navigators.
  r.startPos = startNav.GetPos();
  r.stopPos = stopNav.GetPos();
  return r;
}

// The whole text, each break as CR LF, read from the records themselves.
inline std::string WholeText(const TParagraphsList& store) {
  std::string out;
  for (std::int32_t i = 0; i < store.Count(); ++i) {
    if (i > 0) out += "\r\n";
    const ParInfo* par = store.getParPointers(i);
    if (GetParLength(par) > 0) out.append(par->text, static_cast<std::size_t>(GetParLength(par)));
  }
  return out;
}
