/*
 * LoadText wraps the bytes in a memory stream, empties the store and loads it, returning both the
 * load's result and the break style it reports. The readers turn records back into strings and
 * numbers that tests can compare directly. They take paragraph indexes without checking them, so
 * callers must stay below Count().
 */
#pragma once
// Loading test texts into a paragraph store and reading its paragraphs back.

#include <string>
#include <string_view>
#include <vector>

#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"

inline TMemoryStream StreamOf(std::string_view bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  // Writing leaves the position at the end, so without this rewind the load would find nothing to
  // read.
  stream.SetPosition(0);
  return stream;
}

struct LoadResult {
  bool whole = false;
  TParBreakStyle breakFound = psbCRLF;
};

inline LoadResult LoadText(TParagraphsList& store, std::string_view bytes, char nulReplacement = 0,
                           bool discardTrailingBlanks = false) {
  TMemoryStream stream = StreamOf(bytes);
  LoadResult result;
  result.breakFound = psbCRLF;
  // Emptying first lets a test load the same store again, as the navigator test does.
  store.CleanUp();
  result.whole = store.LoadFromStream(stream, nulReplacement, discardTrailingBlanks, result.breakFound);
  return result;
}

inline std::string ParText(const TParagraphsList& store, std::int32_t i) {
  const ParInfo* par = store.getParPointers(i);
  const std::int32_t length = GetParLength(par);
  // The length is tested first because an empty paragraph may have a null text, which must not
  // reach the string constructor.
  return length == 0 ? std::string() : std::string(par->text, static_cast<std::size_t>(length));
}

// Copies of packed fields: the test macros bind references, which a packed field cannot take.
inline std::int32_t AbsOffset(const TParagraphsList& store, std::int32_t i) { return store.getParPointers(i)->absOffset; }
inline std::int32_t FirstLine(const TParagraphsList& store, std::int32_t i) { return store.getParPointers(i)->firstLine; }

inline std::vector<std::string> Paragraphs(const TParagraphsList& store) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < store.Count(); ++i) out.push_back(ParText(store, i));
  return out;
}

// A paragraph's attributes as "offset:context" items, the start attribute first.
inline std::string ParAttributes(TParagraphsList& store, std::int32_t par) {
  ParInfo* p = store.getParPointers(par);
  // The start attribute can be dereferenced unchecked, since a paragraph without one yields the
  // shared default record. That record prints as "start:0".
  std::string out = "start:" + std::to_string(DynToContext(*GetStartDynAttrib(p)));
  // A null array means no attributes inside the text, leaving only the start item.
  if (const TDynInfoArray* dyns = GetDynArray(p)) {
    for (const DynInfoRec& d : *dyns) out += " " + std::to_string(d.offset) + ":" + std::to_string(DynToContext(d));
  }
  return out;
}
