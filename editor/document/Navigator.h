#pragma once
// A position in the text of the paragraph store, kept both as an absolute position and as
// paragraph, offset, dynamic-attribute index and display line. Only the absolute position
// is always valid; the rest is located on demand and cached, so that random access in a
// text of millions of characters costs a few record reads and moves forward inside a
// paragraph are incremental.
//
// Positions count every paragraph break as 2: the offsets length and length + 1 of a
// paragraph are its break (before the CR and before the LF).

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/LineWidthMarks.h"
#include "editor/document/LinesList.h"
#include "editor/document/ParagraphsList.h"

using TLexmCharSet = std::bitset<256>;

enum TLexmAlignment : std::uint8_t { lxaLeft, lxaRight, lxaCenter };

// What the control tells its navigators of its layout. Without one a navigator works as on
// a control without word wrap, left-aligned, separating words at blanks and breaks.
struct TLexmNavLayout {
  bool wordWrap = false;
  TLexmAlignment alignment = lxaLeft;
  bool justified = false;
  std::int32_t tabStops = 8;  // > 0: in character widths; < 0: in pixels
  // The character width: one blank of the control's font, whatever style the text is in.
  std::int32_t avgCharWidth = 1;
  std::int32_t clientWidth = 0;
  std::int32_t leftMargin = 0;
  std::int32_t rightMargin = 0;
  std::int32_t horzScroll = 0;
  std::int32_t vertScroll = 0;
  std::int32_t lineHeight = 1;
  std::int32_t topOffset = 0;
  TLexmFontStyles fontStyle = 0;  // the style of the control's font
  TLexmCharSet separators;
  // Width in pixels of a run drawn in the font of an effective style.
  std::function<std::int32_t(TLexmFontStyles style, const char* text, std::int32_t length)> textWidth;
  // The advances of the 256 characters in the font of an effective style when runs measure as
  // the sums of their characters' advances; nil when runs must be measured through textWidth.
  std::function<const std::int32_t*(TLexmFontStyles style)> advances;
  // Changes whenever textWidth may measure differently.
  std::uint32_t generation = 0;
};

// The formatter's marks of a line it measured unbroken, when a walk along the line may resume
// from them (nil otherwise).
const std::vector<FormatMark>* FormatMarksOf(const TLexmNavLayout& layout, const ParInfo* par, const LineInfo& line);

class TLexmNavigator;

// The navigators of one control, so that edits can drop their cached fields.
class TLexmNavigatorList {
 public:
  void Register(TLexmNavigator* nav) { navs_.push_back(nav); }
  void Unregister(TLexmNavigator* nav);
  const std::vector<TLexmNavigator*>& Items() const { return navs_; }
  // Drops the attribute and line index of every located navigator at or after fromPos
  // that lies in a paragraph up to toPar, and the width and pen marks from changedFrom on (an
  // edit re-formats from its paragraph's start but changes widths only from its own position).
  void InvalidateNavs(std::int32_t fromPos, std::int32_t toPar) { InvalidateNavs(fromPos, toPar, fromPos); }
  void InvalidateNavs(std::int32_t fromPos, std::int32_t toPar, std::int32_t changedFrom);
  TLexmWidthMarks& WidthMarks() { return widthMarks_; }
  // Where the painter's pen stood along the long line painted last, so that a repaint of a
  // scrolled view starts near its left edge.
  TLexmWidthMarks& PenMarks() { return penMarks_; }

 private:
  std::vector<TLexmNavigator*> navs_;
  TLexmWidthMarks widthMarks_;
  TLexmWidthMarks penMarks_;
};

class TLexmNavigator {
 public:
  // Without a list the navigator is a scratch one that nobody moves on edits.
  explicit TLexmNavigator(TParagraphsList& store, TLexmNavigatorList* list = nullptr,
                          const TLexmNavLayout* layout = nullptr);
  ~TLexmNavigator();
  TLexmNavigator(const TLexmNavigator&) = delete;
  TLexmNavigator& operator=(const TLexmNavigator&) = delete;

  TLexmNavigator& Assign(const TLexmNavigator& other);
  // Leaves the list without unregistering (the list is going away).
  void DetachFromList() { list_ = nullptr; }
  // Forgets everything but the position (after the store was rebuilt).
  void Invalidate();
  // Forgets the attribute index and the display line (after attributes or lines changed).
  void ForgetDynAndLine() { dynNb_ = parLine_ = -1; }

  // Position.
  std::int32_t GetPos() const { return pos_; }
  void SetPos(std::int32_t p);
  std::int32_t GetParNb();
  void setParNb(std::int32_t n);
  ParInfo* GetPar();
  std::int32_t GetOffset();
  void setParOffset(std::int32_t o);
  std::int32_t GetDynNb();
  void setDynNb(std::int32_t k);
  std::int32_t GetParLine();
  void SetParLine(std::int32_t k);
  std::int32_t GetColNb();
  void SetColNb(std::int32_t c);
  std::int32_t GetLineNb();
  void SetLineNb(std::int32_t n);
  std::int32_t getVisibleLineNumber();
  void setVisibleLineNumber(std::int32_t n);
  bool getIsVisible();
  bool IsLocated() const { return par_ != nullptr; }

  // Text.
  // The character at the navigator: 13 and 10 inside a break.
  unsigned char GetText();
  std::string GetWord();
  std::string GetLine();
  // n characters from the navigator on, each break as CR LF; more than follow raises
  // ERangeError "List index out of bounds".
  std::string GetTextBuf(std::int32_t n);
  TLinesList& GetNavLines();
  std::int32_t GetContext();
  // The code style at the navigator (0 unless the store's StaticFormat is set).
  TLexmFontStyles GetStyle();

  // Dynamic attributes of the paragraph.
  const DynInfoRec* GetpDynInfo();
  DynInfoRec GetDynInfo() { return *GetpDynInfo(); }
  void AddDyn(const DynInfoRec& rec);
  void RemoveDyn();
  void RightOfDyn();
  bool AdvanceDyn();
  bool NextDyn();
  bool PreviousDyn();
  bool ForwardToDyn(std::int32_t limit);
  bool BackToDyn(std::int32_t limit);

  // Collapsible ranges: text under a collapsible attribute folds behind the range's first
  // paragraph. Each returns whether it acted. Collapsing needs one display line per
  // paragraph: it refuses with word wrap or an alignment other than left.
  bool Collapse();
  bool Expand();
  // Opens the range at the navigator and every range around it.
  bool ExpandAllLevels();

  // Word moves over a set of separator characters.
  void ToPreviousWord(const TLexmCharSet& separators);
  void ToNextWord(const TLexmCharSet& separators);
  void ToEndOfWord(const TLexmCharSet& separators);
  void ToStartOfWord(const TLexmCharSet& separators);

  // Display coordinates (need a layout).
  std::int32_t GetDisplayY();
  void setDisplayY(std::int32_t y);
  std::int32_t GetDisplayX();
  void SetDisplayX(std::int32_t x);
  struct DisplayPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };
  DisplayPoint GetDisplayPos() { return {GetDisplayX(), GetDisplayY()}; }
  // Below the last visible line: the end of the text; y above 0 counts as line 0.
  void SetDisplayPos(std::int32_t x, std::int32_t y);
  std::int32_t getDisplayWidth();

  bool StickRight = false;
  bool AutoFree = false;
  std::function<void(TLexmNavigator*)> OnFree;

 private:
  void Locate();
  void SetLocated(ParInfo* par, std::int32_t parNb, std::int32_t offset);
  std::int32_t CountDynsBefore(std::int32_t offset);
  std::int32_t LineOfOffset(std::int32_t offset);
  void GoToLine(std::int32_t parNb, std::int32_t line);
  std::int32_t ParFromEstimate(std::int64_t estimate, std::int32_t n, bool byLines);
  const TLexmCharSet& Separators() const;
  // The width marks of a display line of the navigator's paragraph, or nil where none are kept.
  std::vector<TLexmWidthMark>* LineMarks(const LineInfo& line);
  unsigned char CharAtOffset(std::int32_t offset);
  // Stands on the start record of the range of the given collapse level around the navigator.
  void BackToRangeStart(std::int32_t level);
  bool MoveToDynOf(std::int32_t parNb, std::int32_t index, std::int32_t dynNb);

  TParagraphsList& store_;
  TLexmNavigatorList* list_;
  const TLexmNavLayout* layout_;
  std::int32_t pos_ = 0;
  ParInfo* par_ = nullptr;
  std::int32_t parNb_ = -1;
  std::int32_t parOffset_ = -1;
  std::int32_t dynNb_ = -1;
  std::int32_t parLine_ = -1;
  std::unique_ptr<TLinesList> navLines_;
};
