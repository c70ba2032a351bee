#pragma once
// Finding where start/stop ranges open and close inside one paragraph, and recording them
// as nesting attribute records. Offsets are paragraph offsets.

#include <cstdint>
#include <string>

#include "editor/highlight/HighlightContext.h"

// Computes each pair's separator rules once per change of the pair list.
void PrepareStartStopKeys(TLexmHighlightContext& ctx);

class RangeKeys {
 public:
  RangeKeys(TLexmHighlightContext& ctx, std::int32_t parNb);

  // The earliest range start that ends after at and begins before scanEnd; on success the
  // opening record is made and scanEnd moves right after the start key.
  bool FindStart(std::int32_t at, std::int32_t& scanEnd);
  // The stop of the range in force at at, searched up to (and straddling) scanEnd; on
  // success the closing record is made and scanEnd moves right after the stop key.
  bool FindStop(std::int32_t at, std::int32_t& scanEnd);

 private:
  bool MatchesAt(const std::string& key, bool matchCase, std::int32_t pos) const;
  bool IsSeparatorAt(std::int32_t pos) const;
  bool MayStartWithin(const DynInfoRec& rec) const;
  // The index past the records that parsing made at offset; the control's own attributes there
  // end the run.
  std::int32_t PastParsedRecordsAt(std::int32_t offset) const;
  void FoldWindow(std::int32_t from, std::int32_t to);
  using Hook = bool (TLexmHighlighter::*)(TLexmNavigator&, TLexmNavigator&, std::int32_t);
  // What the application's highlighter finds where the lists found nothing.
  bool AskHighlighter(Hook hook, std::int32_t at, std::int32_t& scanEnd);
  DynInfoRec AttributeAroundRange(std::int32_t passed, std::int32_t level);
  std::int32_t OpeningRecord(std::int32_t passed, const DynInfoRec& range) const;

  TLexmHighlightContext& ctx_;
  std::int32_t parNb_;
  ParInfo* par_;
  const char* text_;
  std::int32_t length_;
  std::string folded_;  // the window's text, folded, at foldedFrom_
  std::int32_t foldedFrom_ = 0;
};
