#pragma once
// Start/stop key pairs: each opens a range (a comment, a string, a block) at its start key
// and closes it at its stop key. The folded keys are prepared when a pair is added; the
// separator rules at the keys' edges are prepared by the highlighting before it parses.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/keywords/CaseFolding.h"
#include "editor/keywords/KeywordInfo.h"
#include "platform/rtl/objects/Filer.h"
#include "platform/rtl/objects/StringList.h"

using TssOptions = std::uint8_t;
constexpr TssOptions ssoParStop = 0x01;  // the range also ends at the paragraph break
// Kept for the application's highlighter; the engine does not interpret these.
constexpr TssOptions ssoDelStop = 0x02;
constexpr TssOptions ssoCollapsible = 0x04;

struct StartStopInfo {
  TKeywordInfo info;
  std::string startFolded;  // the keys as entered unless woMatchCase
  std::string stopFolded;
  std::int16_t startLength = 0;
  std::int16_t stopLength = 0;
  std::string startKey;
  std::string stopKey;
  std::int32_t reserved[3] = {};
  // An earlier pair with the same options and folded start key; -1 when none.
  std::int32_t earlierPair = -1;
  TssOptions rangeOptions = 0;
  // Where a separator must stand next to the keys (valid while the list is prepared).
  bool separatorAfterStart = false;
  bool separatorBeforeStart = false;
  bool separatorAfterStop = false;
  bool separatorBeforeStop = false;
};

class TStartStopKeyList {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(pairs_.size()); }
  const StartStopInfo& Item(std::int32_t i) const;
  StartStopInfo& Item(std::int32_t i);

  std::int32_t AddStartStopKey(const std::string& startKey, const std::string& stopKey, TWordOptions options,
                               TLexmFontStyles style, std::int32_t context, std::int16_t cursor,
                               std::int32_t background, std::int32_t foreground, bool parStop);
  void Clear();

  TlxUpperCase UpperCaseType() const { return upperCaseType_; }
  void setUpperCaseType(TlxUpperCase type);
  std::int16_t LongestStart() const { return longestStart_; }
  std::int16_t LongestStop() const { return longestStop_; }
  bool Prepared() const { return prepared_; }
  void SetPrepared() { prepared_ = true; }
  // The separators changed: what the list derived from them is to be derived again.
  void MarkStale() { prepared_ = false; }

  // "start|stop=options,style,context,cursor,background,foreground,range options,reserved1,reserved2,"
  void LoadFromIniStrings(const TStringList* lines);
  void SaveToIniStrings(TStringList& lines) const;

  // The stored property "Keys", written only when the list holds pairs.
  void DefineProperties(TFiler& filer);

 private:
  void Fold(StartStopInfo& pair) const;
  void ReadData(TReader& reader);
  void ReadPair(TReader& reader);
  void WriteData(TWriter& writer) const;

  std::vector<StartStopInfo> pairs_;
  TlxUpperCase upperCaseType_ = lxuAscii;
  std::int16_t longestStart_ = 0;
  std::int16_t longestStop_ = 0;
  bool prepared_ = false;
};
