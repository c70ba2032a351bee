#pragma once
// The keywords the highlighting marks, in list order (an earlier keyword wins over a later
// one on the same text). Each change refolds the keys, unless it happens inside
// BeginUpdate/EndUpdate, in which case the work is done once at the end.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/keywords/CaseFolding.h"
#include "editor/keywords/KeywordInfo.h"
#include "platform/rtl/objects/Filer.h"
#include "platform/rtl/objects/StringList.h"

struct TKeyInfoLen {
  TKeywordInfo info;
  std::string keyword;
  std::string folded;  // by the list's UpperCaseType; the keyword itself with woMatchCase
  std::int32_t length = 0;
  std::int32_t reserved[3] = {};  // kept with the list, not used for highlighting
};

class TKeywordList {
 public:
  std::int32_t GetCount() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::string& Get(std::int32_t i) const { return Entry(i).keyword; }
  const std::string& getKeywords(std::int32_t i) const { return Get(i); }
  void setKeywords(std::int32_t i, const std::string& s);
  TKeywordInfo getKeyInfo(std::int32_t i) const { return Entry(i).info; }
  // Also zeroes the entry's reserved values.
  void setKeyInfo(std::int32_t i, const TKeywordInfo& info);
  const std::vector<TKeyInfoLen>& getKeyList() const { return entries_; }

  // A keyword with default attributes (no options, no colours).
  void Insert(std::int32_t i, const std::string& s);
  std::int32_t Add(const std::string& s);
  std::int32_t AddKeyWord(const std::string& keyword, TWordOptions options, TLexmFontStyles style,
                          std::int32_t context, std::int16_t cursor, std::int32_t background,
                          std::int32_t foreground);
  void Delete(std::int32_t i);
  void Clear();
  void Assign(const TKeywordList& source);

  void BeginUpdate();
  void EndUpdate();

  TlxUpperCase UpperCaseType() const { return upperCaseType_; }
  void setUpperCaseType(TlxUpperCase type);
  bool AllMatchCase() const { return allMatchCase_; }
  std::int32_t LongestKeyword() const { return longest_; }

  // "keyword=options,style,context,cursor,background,foreground,reserved1,reserved2,"
  void LoadFromIniStrings(const TStringList& lines);
  void SaveToIniStrings(TStringList& lines) const;

  // The stored property "Strings", written only when the list holds keywords.
  void DefineProperties(TFiler& filer);

 private:
  const TKeyInfoLen& Entry(std::int32_t i) const;
  std::int32_t AddEntry(TKeyInfoLen entry);
  void Changed();
  void Recompute();
  // Empties the list and refills it inside an update: what fill adds before it raises
  // stays, folded.
  void Refill(const std::function<void()>& fill);
  void ReadData(TReader& reader);
  void WriteData(TWriter& writer) const;

  std::vector<TKeyInfoLen> entries_;
  bool allMatchCase_ = true;
  std::int32_t updateCount_ = 0;
  TlxUpperCase upperCaseType_ = lxuAscii;
  std::int32_t longest_ = 0;
};
