#pragma once
// The rich-text memo control: a window over a paragraph store. Every change of text passes
// through SetSelTextBuf, which records undo, moves the registered navigators, re-parses the
// keys the edit touched and, outside an update bracket, re-formats what is visible. Large
// texts are formatted lazily: at once, on need, or in background steps of 25 ms paced by a
// thread that only signals (see FormatPacer.h).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/EditAction.h"
#include "editor/control/FormatPacer.h"
#include "editor/control/UndoHistory.h"
#include "editor/document/DynInfo.h"
#include "editor/document/LinesList.h"
#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"
#include "editor/format/FormatSetup.h"
#include "editor/format/TextMeasure.h"
#include "editor/highlight/HighlightContext.h"
#include "editor/keywords/CaseFolding.h"
#include "editor/keywords/KeywordList.h"
#include "editor/keywords/StartStopKeyList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/WinCodePages.h"
#include "platform/ui/controls/CustomControl.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/Picture.h"

class TLexmira;
class TPopupMenu;
class TLexmParaStrings;
class TLexmLinesStrings;

// TlxEvent: one bit per value in a TlxEvents set.
enum TlxEvent : std::uint8_t {
  lxeChange,
  lxeSelMove,
  lxeStyleChange,
  lxeContext,
  lxeRightContext,
  lxeMessage,
  lxeAfterMessage,
  lxeVScroll,
  lxeHScroll,
  lxeFontChanged,
  lxeBeforeChange
};
using TlxEvents = std::uint32_t;
constexpr TlxEvents lxEvent(TlxEvent e) { return TlxEvents{1} << e; }

class IlxsNotify {
 public:
  virtual ~IlxsNotify() = default;
  virtual void Notify(TLexmira* sender, TlxEvents events) = 0;
};

enum TlxUpdateMode : std::uint8_t { umImmediate, umOnNeed, umBackground };

// TlxOptions: the options this layer reads.
using TlxOptions = std::uint32_t;
constexpr TlxOptions lxoPutExtraSpaces = 1u << 0;
constexpr TlxOptions lxoWrapCaret = 1u << 1;
constexpr TlxOptions lxoInsertKeyActive = 1u << 2;
constexpr TlxOptions lxoWideOverwriteCaret = 1u << 3;
constexpr TlxOptions lxoAutoScrollBars = 1u << 4;
constexpr TlxOptions lxoDiscardTrailingSpaces = 1u << 5;
constexpr TlxOptions lxoAutoLineBreak = 1u << 6;
constexpr TlxOptions lxoKeepColumnPos = 1u << 7;
constexpr TlxOptions lxoNoOverwriteBlocks = 1u << 8;
constexpr TlxOptions lxoPersistentBlocks = 1u << 9;
constexpr TlxOptions lxoLargeWordSelect = 1u << 10;
constexpr TlxOptions lxoWindowsSelColors = 1u << 16;
constexpr TlxOptions lxoFullLineSelect = 1u << 17;
constexpr TlxOptions lxoKeepParBackgnd = 1u << 18;

// Non-printing characters shown: blanks, tabs ("\xBB") and paragraph ends ("\xB6").
using TlxNonPrint = std::uint8_t;
constexpr TlxNonPrint lxNPSpace = 1, lxNPTab = 2, lxNPReturn = 4;

// Options of scrolling and the keyboard.
constexpr TlxOptions lxoAutoIndent = 1u << 11;
constexpr TlxOptions lxoBackIndent = 1u << 12;
constexpr TlxOptions lxoNoFineScroll = 1u << 13;
constexpr TlxOptions lxoBlockSelection = 1u << 14;
constexpr TlxOptions lxoSmartTabs = 1u << 15;

// ---- Mouse, drag-and-drop and auto-scroll: options, cursors and types ----
constexpr TlxOptions lxoNoDragnDrop = 1u << 19;
constexpr TlxOptions lxoNoLineSelection = 1u << 20;
// The memo's own cursors: the right-pointing arrow over the left margin, and the drag cursor
// while a drop would copy.
constexpr TCursor crLxRightArrow = 1900;
constexpr TCursor crLxDragCopy = 1901;
// Gives the memo's cursors their pictures, once.
void RegisterLexmiraCursors();
enum TMouseScrollType : std::uint8_t { msNoScroll, msUp, msDown, msLeft, msRight };
using TContextEvent =
    std::function<void(TLexmira* sender, std::int32_t context, std::int32_t start, std::int32_t stop)>;
// Options of the popup menu and the clipboard.
constexpr TlxOptions lxoNoDefaultPopup = 1u << 21;
constexpr TlxOptions lxoPlainClipboard = 1u << 22;

constexpr UINT LX_UPDATEBKG = WM_USER + 1;
constexpr std::int32_t kNoDesiredX = INT32_MIN;

// ---- The collapse handler ----
// A component that draws collapse marks beside the memo's lines may provide this interface;
// the memo tells it when it is attached or detached and hands it every display line it paints.
class IlxCollapseHandler {
 public:
  virtual ~IlxCollapseHandler() = default;
  virtual void AttachMemo(TLexmira* memo, bool attached) = 0;
  virtual void PaintLine(TLexmira* memo, HDC dc, const LineInfo& line, const ParInfo* par, std::int32_t lineHeight,
                         std::int32_t displayLeft) = 0;
};

class TLexmira : public TCustomControl {
 public:
  explicit TLexmira(TComponent* owner);
  ~TLexmira() override;
  TLexmira(const TLexmira&) = delete;
  TLexmira& operator=(const TLexmira&) = delete;

  // Frees the memo now, or, from inside one of its own message handlers, when the outermost
  // of them returns.
  void Free();
  // Runs one message through the memo's handlers now.
  void WndProc(TMessage& message);
  // Registers a handler of the memo; it runs with the nesting that the deferred free needs.
  void SetMemoHandler(UINT msg, std::function<void(TMessage&)> handler);

  // Text access. Positions count every paragraph break as two characters (CR LF).
  std::int32_t GetTextLen() const { return FParagraphs.CharCount; }
  std::int32_t GetTextBuf(char* buffer, std::int32_t bufSize);
  void SetTextBuf(const char* text);
  void Clear() { SetTextBuf(""); }
  std::int32_t GetSelTextBuf(char* buffer, std::int32_t bufSize);
  std::string GetTextPart(std::int32_t start, std::int32_t stop);
  // A new NUL-terminated copy of [start, stop) clamped to the text; nil when stop < start.
  std::unique_ptr<char[]> GetTextPartBuf(std::int32_t start, std::int32_t stop);
  std::string GetTextContent() { return GetTextPart(0, GetTextLen()); }
  void setTextContent(const std::string& text) { SetTextBuf(text.c_str()); }
  std::string getParString(std::int32_t index);
  void setParString(std::int32_t index, const std::string& text) { setParsBuf(index, text.c_str()); }
  void setParsBuf(std::int32_t index, const char* text);
  std::unique_ptr<char[]> getParsBuf(std::int32_t index);
  // The paragraph's own text (no copy); nil for an empty paragraph without a buffer.
  const char* getParBuffers(std::int32_t index) const { return FParagraphs.getParPointers(index)->text; }
  char getChar(std::int32_t pos);
  std::string getCurrentWord() { return FCaretNav->GetWord(); }
  std::int32_t getParsOffset(std::int32_t index) const { return FParagraphs.getParPointers(index)->absOffset; }
  std::int32_t GetParFromOffset(std::int32_t pos);
  std::string getLineString(std::int32_t line);
  // nil outside the display lines.
  std::unique_ptr<char[]> getLinesBuf(std::int32_t line);
  std::int32_t GetParCount() const { return FParagraphs.Count(); }
  std::int32_t getCharCount() const { return FParagraphs.CharCount; }
  std::int32_t getTotalLineCount() const { return FParagraphs.LineCount; }
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream);
  void CleanUp();
  // After the memo was read from a form: no history, keys applied anew.
  void Loaded();

  // The one path of every change: replaces the selection by text (nil or empty deletes).
  virtual void SetSelTextBuf(const char* text);

  // BeginUpdate .. EndUpdate; on an exception the count is only restored and the exception
  // goes on.
  struct UpdateBracket {
    TLexmira& memo;
    int exceptions;
    explicit UpdateBracket(TLexmira& m) : memo(m), exceptions(std::uncaught_exceptions()) { memo.BeginUpdate(); }
    ~UpdateBracket() noexcept(false) {
      if (std::uncaught_exceptions() > exceptions) {
        memo.EndUpdateQuietly();
      } else {
        memo.EndUpdate();
      }
    }
  };
  void BeginUpdate();
  void EndUpdate();
  void EndModifications();
  std::int32_t UpdateCount() const { return FUpdateCount; }

  virtual void Change();
  void DoNotify(std::vector<IlxsNotify*>* list, TlxEvents events);
  std::vector<IlxsNotify*> NotifyList;
  std::vector<IlxsNotify*> MsgNotifyList;

  // Selection and caret.
  std::int32_t getSelStart() { return FCaretNav->GetPos(); }
  void setSelStart(std::int32_t pos);
  std::int32_t SelLength() const { return FSelLength; }
  void setSelLength(std::int32_t length);
  std::string getSelText();
  void setSelText(const std::string& text);
  std::int32_t getSelPar() { return FCaretNav->GetParNb(); }
  void setSelPar(std::int32_t index);
  std::int32_t getSelLine() { return FCaretNav->GetLineNb(); }
  void setSelLine(std::int32_t line);
  std::int32_t getSelCol() { return FCaretNav->GetColNb() + static_cast<std::int32_t>(FExtraSpaces.size()); }
  void setSelCol(std::int32_t col);
  void ClearSelection() { setSelText(""); }
  void SelectAll();
  void MoveCp(std::int32_t pos);
  void SelectWords(bool extendEnd);
  void SelectBlock(std::int32_t col1, std::int32_t par1, std::int32_t col2, std::int32_t par2);
  TRect GetColumnBlockXY();
  std::string SelectedBlockText();
  void InsertBlock(const std::string& text);
  // What PrepareKeepBlock saved for EndKeepBlock; left without EndKeepBlock (an exception
  // on the way) it closes the update it opened.
  struct KeptBlock {
    KeptBlock() = default;
    KeptBlock(const KeptBlock&) = delete;
    KeptBlock& operator=(const KeptBlock&) = delete;
    ~KeptBlock();
    TLexmira* memo = nullptr;
    std::unique_ptr<TLexmNavigator> start;
    std::unique_ptr<TLexmNavigator> stop;
    std::int32_t offsetX = INT32_MIN;
    std::int32_t offsetY = 0;
    bool open = false;
  };
  void PrepareKeepBlock(KeptBlock& kept);
  void EndKeepBlock(KeptBlock& kept);
  void UpdateCaret(bool recreate);
  const std::string& ExtraSpaces() const { return FExtraSpaces; }
  bool ColumnBlock() const { return FColumnBlock; }
  std::int32_t DesiredX() const { return FDesiredX; }
  std::int32_t CaretX() const { return caretX_; }
  std::int32_t CaretY() const { return caretY_; }
  // Starts a new undo record at the next edit (caret moves from keyboard and mouse).
  void StartNewUndoRecord() { startNewRecord_ = true; }

  // Undo and redo.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void ClearUndo() { undo_.Clear(); }
  void RemoveUndo(std::int32_t index) { undo_.Remove(index); }
  std::int32_t getUndoCount() const { return undo_.Count(); }
  const TUndoRecord& getUndoList(std::int32_t index) const { return undo_.Item(index); }
  std::int32_t UndoMaxLevel() const { return undoMaxLevel_; }
  void setUndoMaxLevel(std::int32_t n);
  std::int32_t UndoMaxSpace() const { return undoMaxSpace_; }
  void setUndoMaxSpace(std::int32_t n);
  void SaveUndo(TStream& stream) const { undo_.Save(stream); }
  void LoadUndo(TStream& stream) { undo_.Load(stream); }

  // Formatting control.
  void Reformat();
  void FormatNow(std::int32_t first, std::int32_t last, bool withProgress, bool all);
  void ParseStartStopNow(std::int32_t last);
  void ReApplyKeywords();
  TlxUpdateMode UpdateMode() const { return updateMode_; }
  void setUpdateMode(TlxUpdateMode mode);
  std::int32_t getFormatCompleted() const;
  void LXUpdateBkg(TMessage& message);
  // Raises Exception at the first inconsistency of the document's bookkeeping.
  void CheckIntegrity();
  // The measuring canvas of formatting (tests put a fake one in place).
  void SetTextMeasure(std::unique_ptr<TLexmTextMeasure> measure);

  // Settings this layer reads.
  TlxOptions Options = lxoPutExtraSpaces | lxoWrapCaret | lxoInsertKeyActive | lxoWideOverwriteCaret |
                       lxoAutoScrollBars;
  bool getStaticFormat() const { return FParagraphs.StaticFormat; }
  void setStaticFormat(bool value);
  bool WordWrap() const { return formatSetup_.wordWrap; }
  void setWordWrap(bool value);
  std::int32_t TabStops() const { return formatSetup_.tabStops; }
  std::int32_t LeftMargin() const { return formatSetup_.leftMargin; }
  std::int32_t RightMargin() const { return formatSetup_.rightMargin; }
  std::int32_t ProgressInterval = 300;
  std::int32_t CaretWidth = 1;
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t TopOrigin() const { return topOrigin_; }
  bool Modified = false;
  TParBreakStyle LineBreak = psbCRLF;
  // Set by a load from a big-endian UTF-16 file (any other load clears it), so that a save
  // with a mark writes big-endian again.
  bool Utf16BigEndian = false;
  char NullReplacement = ' ';
  TLexmCharSet Delimiters;
  TKeywordList Keywords;
  TStartStopKeyList StartStopKeys;
  TFont AltFont;
  TFont MemoFont;

  // Events.
  std::function<void(TLexmira* sender, const char*& text)> OnBeforeChange;
  std::function<void(TLexmira* sender, std::int32_t startOffset, std::int32_t stopOffset)> OnParse;
  TNotifyEvent OnProgress;
  TNotifyEvent OnChange;
  TNotifyEvent OnSelMove;

  // The code page the memo's text is in, that of its font character set, in which it is
  // drawn, measured and exchanged with the clipboard and UTF-16 files.
  int TextCodePage() const;

  // The text as one string per paragraph, and per display line.
  TLexmParaStrings& ParaStrings() { return *paraStrings_; }
  TLexmLinesStrings& Lines() { return *lines_; }

  // The document and its navigators (for companions and tests).
  TParagraphsList& Paragraphs() { return FParagraphs; }
  TLexmNavigatorList& Navigators() { return navList_; }
  const TLexmNavLayout& NavLayout() const { return layout_; }
  TLexmNavigator& SelStartNav() { return *FSelStartNav; }
  TLexmNavigator& SelStopNav() { return *FSelStopNav; }
  TLexmNavigator& CaretNav() { return *FCaretNav; }
  // A new navigator registered with this memo (it follows edits).
  std::unique_ptr<TLexmNavigator> NewNavigator();

  // ---- Painting, window handle and font metrics ----
  // The window handle's life: the one-line off-screen bitmap exists exactly while it does.
  void CreateHandle();
  // The one-line bitmap and what depends on the font, without resetting the caret's state.
  void MakeOffscreen();
  void DestroyWindowHandle();
  bool HandleAllocated() const { return FOffscreen != nullptr; }
  void UpdateFontDependantFields();
  void FontChanged() override;
  void CharsetChanged() override;
  void FocusChanged(bool focused) override;
  // The font of a display style: AltFont with the alternate-font bit, with its four style bits.
  virtual void SetupFont(TFont& font, TLexmFontStyles style);
  void InvalidateLines(std::int32_t fromLine, std::int32_t toLine, bool erase);
  // Every line the paragraphs show on: a paragraph breaks at the window's width even without
  // word wrap when it is not left aligned, and a column block covers all of its lines.
  void InvalidateParagraphs(std::int32_t firstPar, std::int32_t lastPar);
  // Display lines firstLine .. lastLine onto a canvas, line i's top at origin.y + (i -
  // firstLine) x linePitch rounded; nothing is formatted on the way.
  void DrawLines(std::int32_t firstLine, std::int32_t lastLine, TCanvas& canvas, TPoint origin, float linePitch);
  TRect GetEditRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  // 0 for the automatic height (font height + 1); at most 65535. The top line stays on top.
  void setLineHeight(std::int32_t value);
  std::int32_t Baseline() const { return baseline_; }
  // The width of one blank of the font: the unit of text columns and of tab stops.
  std::int32_t CharWidth() const { return layout_.avgCharWidth; }
  std::int32_t MaxRun() const { return formatSetup_.maxRun; }
  // The caret's shape: width 0 asks for the automatic width (line height div 14 + 1),
  // which follows the font; the caret is as high as a line. In overwrite mode with
  // lxoWideOverwriteCaret and nothing selected it is as wide as the character under it.
  void setCaretWidth(std::int32_t width);
  std::int32_t GetCaretWidth();
  std::int32_t CaretHeight() const { return lineHeight_; }
  TlxNonPrint ShowNonPrintChars = 0;
  bool HideSelection = true;
  TColor SelBackColor = clHighlight;
  TColor SelTextColor = clHighlightText;
  TColor HighlightColor = clRed;
  TColor HighlightBackgnd = clWindow;
  // ---- Background picture, wavy underline, end-of-text and right-margin lines ----
  // Tiled under the text so that it scrolls with it, where a paragraph has no background.
  TPicture BackgroundBmp;
  TPen EndOfTextMark = RedPen();  // colour -1: no line below the text
  TPen RightLinePen = GreyPen();
  std::int32_t RightLinePos = 0;  // 0: no right line; > 0 columns; < 0 pixels
  TPen SpecUnderline = RedPen();
  bool ShowEndParSelected = true;
  // Rect filled with color, or tiled with BackgroundBmp as seen at client row y.
  void BackgroundFill(TCanvas& canvas, const TRect& rect, bool usePicture, std::int32_t y, TColor color);

  // ---- Styles, dynamic attributes and collapsible blocks ----
  void SetSelAttrib(char code);
  void SetBold() { SetSelAttrib(kCodeBold); }
  void SetItalic() { SetSelAttrib(kCodeItalic); }
  void SetUnderline() { SetSelAttrib(kCodeUnderline); }
  void SetHighlight() { SetSelAttrib(kCodeHighlight); }
  void SetAltFont() { SetSelAttrib(kCodeAltFont); }
  TLexmFontStyles getCurrentStyle();
  void SetDynStyle(std::int32_t start, std::int32_t stop, TLexmFontStyles style, bool nested, std::int32_t context,
                   std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd, bool collapsible);
  void SetDynStyle(TLexmNavigator& startNav, TLexmNavigator& stopNav, TLexmFontStyles style, bool nested,
                   std::int32_t context, std::int16_t cursor, std::int32_t backgnd, std::int32_t foregnd,
                   bool collapsible);
  void ClearStyle(std::int32_t pos);
  std::int32_t GetSelContext() { return FCaretNav->GetContext(); }
  // [start, stop) with the attributes in force in it, as a string SetDynText takes back.
  std::string DynText(std::int32_t start, std::int32_t stop);
  // False, changing nothing, for a string whose records or offsets do not fit it.
  bool SetDynText(std::int32_t start, std::int32_t stop, const std::string& buf);
  std::int32_t getParBackgnd(std::int32_t par) const { return lxsGetParBackgnd(FParagraphs.getParPointers(par)); }
  std::int32_t getParForegnd(std::int32_t par) const { return lxsGetParForegnd(FParagraphs.getParPointers(par)); }
  void setParBackgnd(std::int32_t par, std::int32_t color);
  void setParForegnd(std::int32_t par, std::int32_t color);
  void MakeCollapsibleBlock(std::int32_t firstPar, std::int32_t lastPar);
  void RemoveCollapsibleBlock(std::int32_t par);
  bool CollapseBlock(std::int32_t par, std::int32_t level);
  bool ExpandBlock(std::int32_t par, std::int32_t level);
  void CollapseSel();
  void ExpandSel();
  // Element i: whether block level i + 1 of the paragraph is collapsed.
  std::vector<bool> GetBlocksStates(std::int32_t par) const;
  TNotifyEvent OnStyleChange;

  // ---- Collapse commands, style ranges, wrapping and the collapse handler ----
  // Removes every attribute over [start, stop), opening what is collapsed in it first.
  void ClearStyleRange(std::int32_t start, std::int32_t stop);
  void MakeSelCollapsible();
  void RemoveSelCollapsible();
  // Collapses (expands) paragraph blocks and collapsible attributes; without allLevels only
  // the outermost level of each.
  void CollapseAll(bool allLevels, bool parBlocks, bool dynBlocks);
  void ExpandAll(bool allLevels, bool parBlocks, bool dynBlocks);
  bool getParWrapable(std::int32_t par) const { return !(FParagraphs.getParPointers(par)->state & lxpNoWrap); }
  void setParWrapable(std::int32_t par, bool wrapable);
  TComponent* CollapseHandler() const { return collapseHandler_; }
  void setCollpsHandler(TComponent* handler);

  // ---- Caret placement, companion scroll bars and repainting ----
  // Where the caret is drawn: its X, kept inside the edit area when word wrap puts it at
  // the right edge.
  void PlaceCaret();
  TPoint PlacedCaret() const { return placedCaret_; }
  // Handler for a companion scroll bar: the memo has none of its own, so it only takes the
  // focus.
  void ScrollEvent(TObject* sender, int scrollCode, int& scrollPos);
  // Repaints everything now, first scrolling back when the top line lies beyond the text.
  void RefreshDisplay();

  // ---- Scrolling, view position and the keyboard ----
  // The view shows the document from TopOrigin (pixels over the visible display lines) and
  // DisplayLeft (pixels) on. Scroll bars count in units of VScrollUnit / HScrollUnit pixels,
  // so that the range of a long document still fits a 16-bit bar.
  std::int32_t DisplayLeft() const { return layout_.horzScroll; }
  // Time in milliseconds: 0 moves at once, > 0 accelerates, < 0 moves at a steady speed.
  void SetTopLeft(std::int32_t top, std::int32_t left, std::int32_t time);
  void setTopOrigin(std::int32_t y) { SetTopLeft(y, DisplayLeft(), ScrollTime); }
  void setDisplayLeft(std::int32_t x) { SetTopLeft(topOrigin_, x, ScrollTime); }
  std::int32_t getTopLine() { return FTopNav->GetLineNb(); }
  void setTopLine(std::int32_t line);
  // Brings the caret into view: horizontally in steps of five characters, vertically so
  // that its line shows whole.
  void ScrollInView();
  void setHScrollParams();
  void setVScrollParams();
  // The vertical bar's range and page for a text of this height, in units of the bar.
  struct VBarRange {
    std::int64_t maximum = 0;
    std::int32_t page = 0;
    // A bar shows while its page does not cover its range.
    bool Shows() const;
  };
  VBarRange VBarRangeFor(std::int64_t textHeight) const;
  // Whether the text, formatted to the end, would need no vertical bar without one: wrapped
  // for the width the bar takes as well.
  bool FitsWithoutVBar();
  // Lines that fit the client area, the last one partly.
  std::int32_t VisibleLineCount() const { return ClientHeight() / std::max(lineHeight_, 1) + 1; }
  std::int32_t VScrollUnit() const { return vScrollUnit_; }
  std::int32_t HScrollUnit() const { return hScrollUnit_; }
  void setScrollBars(TScrollStyle bars);
  void SetBounds(int left, int top, int width, int height) override;
  // What a smart tab inserts at the caret: blanks up to the next word start of the nearest
  // longer paragraph above.
  std::string SmartTabText();

  std::int32_t ScrollTime = 300;
  bool ReadOnly = false;
  bool DisplayOnly = false;
  bool EnableHotKeys = true;
  bool Overwrite = false;
  bool WantTabs = true;
  bool PassOverCodes = true;
  TNotifyEvent OnHScroll;
  TNotifyEvent OnVScroll;

  // ---- Clipboard, popup menu, edit actions and text matching ----
  // Text goes to the clipboard as code-page text; a column block also puts the block format
  // (one byte 2), which a memo with lxoBlockSelection pastes back as a column block.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanCut() const { return !ReadOnly && !DisplayOnly && FSelLength != 0; }
  bool CanCopy() const { return !DisplayOnly && FSelLength != 0; }
  // The clipboard is not consulted.
  bool CanPaste() const { return !ReadOnly && !DisplayOnly; }
  bool CanSelectAll() const { return !DisplayOnly && getCharCount() > 0; }
  bool CanDelete() const { return CanCut(); }
  IlxEditAction& EditAction();
  // The memo's own popup menu, made on first need.
  TPopupMenu* getInternalPopup();
  // The program's popup menu, or else (without lxoNoDefaultPopup) the internal one, at a
  // point of the client area.
  void ShowPopupMenu(TPoint clientPoint);
  TNotifyEvent OnInternalPopup;
  bool FindTxt(const std::string& text, bool forward, bool matchCase, bool wholeWords, bool fromEdge);
  // An upper-cased copy of len characters of paragraph parNb from start (par may be nil);
  // valid until the next call or edit.
  const char* GetUpText(const ParInfo* par, std::int32_t parNb, std::int32_t start, std::int32_t len);
  TlxUpperCase UpperCaseType() const { return highlight_.upperCaseType; }
  void setUpperCaseType(TlxUpperCase type);

  // ---- Properties and options ----
  TlxOptions getOptions() const { return Options; }
  void setOptions(TlxOptions value);
  // The delimiters in ascending code order; setting adds CR and LF.
  std::string getSeparators() const;
  void setSeparators(const std::string& chars);
  void setDelimiters(const TLexmCharSet& set);
  TLexmAlignment Alignment() const { return formatSetup_.alignment; }
  void setAlignment(TLexmAlignment value);
  bool Justified() const { return layout_.justified; }
  void setJustified(bool value);
  // Margins in pixels; tab stops > 0 in columns, < 0 in pixels; column wrap > 0 in
  // characters, < 0 in pixels, 0 at the edge.
  void setLeftMargin(std::int32_t value);
  void setRightMargin(std::int32_t value);
  void setTabStops(std::int32_t value);
  std::int32_t ColumnWrap() const { return formatSetup_.columnWrap; }
  void setColumnWrap(std::int32_t value);
  // The characters after which a line may also break.
  std::string getWordWrapChars() const;
  void setWordWrapChars(const std::string& chars);
  TScrollStyle getScrollBars() const;
  bool ApplyKeyWords() const { return highlight_.applyKeyWords; }
  void setApplyKeyWords(bool value) { highlight_.applyKeyWords = value; }
  bool ApplyStartStopKeys() const { return highlight_.applyStartStopKeys; }
  void setApplyStartStopKeys(bool value) { highlight_.applyStartStopKeys = value; }
  void setHideSelection(bool value);
  void setSelBackColor(TColor value);
  void setSelTextColor(TColor value);
  void setHighlightColor(TColor value);
  void setHighlightBackgnd(TColor value);
  void setShowNonPrintChars(TlxNonPrint value);
  void setOverwrite(bool value);
  // No caret while set.
  void setDisplayOnly(bool value);
  // bsSingle: a sunken edge around the client area, which it takes from the control's size.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void setBorderStyle(TBorderStyle value);

  bool DoKeyDown(WORD& key, TShiftState shift) override;
  bool DoKeyPress(char& key) override;
  bool DoKeyUp(WORD& key, TShiftState shift) override;

 protected:
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void KeyUp(WORD& key, TShiftState shift);

 private:
  void ScrollMessage(bool vertical, TMessage& message);
  void VerticalScroll(WORD code, int pos);
  void HorizontalScroll(WORD code, int pos);
  // Moves the pixels of the edit area, or marks it all when the distance is beyond 16 bits.
  void ScrollPixels(std::int64_t dx, std::int64_t dy);
  void PlaceTopNav() { FTopNav->setVisibleLineNumber(std::max(topOrigin_ / std::max(lineHeight_, 1), 0)); }
  // Sets both ranges, and the bars' positions to the view position.
  void SyncScrollBars();
  std::int32_t WidestLine() const { return formatSetup_.widestLine; }
  void DisplayOnlyKey(WORD key, TShiftState shift);
  bool HotKey(WORD key, TShiftState shift);
  // False for keys it leaves to others.
  bool EditingKey(WORD key, TShiftState shift);
  void InstallKeyAndScrollHandlers();
  bool WantsTab() const;
  void BackspaceKey(TShiftState shift);
  void DeleteKey(TShiftState shift);
  void InsertKey(TShiftState shift);
  // Left or Right; false when the key goes on to the inherited handler.
  bool LeftKey(TShiftState shift);
  void RightKey(TShiftState shift);
  void EnterKey();
  void TypeCharacter(char c);
  void VerticalMove(TShiftState shift);
  void MoveToKeyNav(TShiftState shift);
  void KeyEndStep(TShiftState shift);
  std::int32_t IndentationOf(std::int32_t par);

  // The scratch position that a key command moves; made on first use.
  TLexmNavigator& KeyNav();
  std::unique_ptr<TLexmNavigator> keyNav_;
  bool hasHBar_ = false;
  bool hasVBar_ = true;
  bool scrollGuard_ = false;
  // Set while FormatNow formats its range again, for the width a scroll bar changed.
  bool formattingAgain_ = false;
  bool keyHandling_ = false;
  bool altShift_ = false;
  bool hotKeyPressed_ = false;  // from a hot key's key-down to the end of its press
  bool keyUpSeen_ = false;
  std::int32_t vScrollUnit_ = 1;
  std::int32_t hScrollUnit_ = 1;
  std::int32_t editWidth_ = -1;  // -1 until the first layout
  DWORD lastScrollTick_ = 0;

 protected:
  void Paint() override;

 private:
  // Restores a counter or flag on every way out of a scope.
  template <class T>
  struct Restore {
    T& ref;
    T saved;
    explicit Restore(T& r) : ref(r), saved(r) {}
    ~Restore() { ref = saved; }
  };
  // Raises the update count for a stretch that must not format, without ending the update.
  struct QuietUpdate {
    TLexmira& memo;
    explicit QuietUpdate(TLexmira& m) : memo(m) { ++memo.FUpdateCount; }
    ~QuietUpdate() { memo.EndUpdateQuietly(); }
  };

  // setSelLength for the keys, the mouse, the calls that move the caret at once and an edit that
  // keeps its block, which place or clear the caret's virtual blanks themselves: they stay as
  // they are.
  void ResizeSelection(std::int32_t length);
  void HandleMessage(TMessage& message, const std::function<void(TMessage&)>& handler);
  void EndUpdateQuietly();
  void SnapOutOfBreak(TLexmNavigator& nav);
  void ReplaceSelection(const char* text);
  void DeleteColumnBlock();
  // Returns the record the edit goes into, -1 for none; *appended tells a new one.
  std::int32_t RecordUndoBefore(bool* appended);
  void RecordUndoAfter(std::int32_t record, std::int32_t oldLower, const std::string& blanksBefore);
  std::string BlanksBefore(TLexmNavigator& nav);
  void GroupCleanUpWithEdit(std::int32_t record, std::int32_t recordsBefore);
  void MoveOtherNavigators(std::int32_t lower, std::int32_t oldUpper, std::int32_t charDelta);
  // Widens the re-parse range over keys the edit touched; false when nothing needs parsing.
  bool WidenReparse(bool attribsHit, const DynInfoRec& startRec);
  void WidenBack(const DynInfoRec& startRec, bool attribsHit);
  void ReparseEdit();
  void RemoveEmptyCodePairs(std::int32_t firstPar, std::int32_t lastPar);
  void RunUndoStep(bool redo);
  std::int32_t EditWidth() const;
  std::int32_t FormatWidth() const;
  // The system caret of the focused memo, as high as a line, placed and shown; and gone.
  void CreateFocusCaret();
  void DestroyFocusCaret();
  // The wide overwrite caret is narrow while text is selected: a selection that comes or goes
  // without the caret moving gives the caret its other shape at once.
  void ReshapeOverwriteCaret();
  // A new line height makes a new caret: as high, and as wide when the width is automatic.
  void ReapplyCaretWidth();
  TLexmTextMeasure* Measure();
  // The font in the character set of TextCodePage.
  TFont InTextCharset(TFont font) const;
  // Formats one paragraph; returns its change in display lines through reformat.
  void FormatPar(std::int32_t parNb, TLexmReformat& reformat, bool fullFormat, bool setUpFont);
  // Whether the paragraph's lines followed every edit of the batch, so that formatting it
  // re-breaks only near the change.
  bool LinesFollowBatch(std::int32_t parNb) const;
  // Tells the formatting of a paragraph of the modified range what of its text the edits since
  // the range opened changed, when the store knows.
  void NoteEditedRange(std::int32_t parNb, TLexmReformat& reformat);
  // Formats a paragraph of the modified range: near the change when the store knows what the
  // edits changed and the lines followed them, else whole.
  void FormatEditedPar(std::int32_t parNb, TLexmReformat& reformat);
  void SignalFormatPacer();
  // Formats what waits to be formatted in the way of the update mode: at once, or in
  // background steps; on need, nothing.
  void FormatPending();
  // Marks re-formatted display lines for repainting; when lines were added or removed
  // (moved != 0), all below them too, and when the view moved, all of it.
  void RepaintFormatted(std::int32_t firstLine, std::int32_t lastLine, std::int32_t moved, std::int32_t oldOrigin);
  void ResetModRange();
  void FinishLoad(std::int32_t oldLineCount);
  void SetupLayout();

  TParagraphsList FParagraphs;
  TLexmNavigatorList navList_;
  TLexmNavLayout layout_;
  TLexmFormatSetup formatSetup_;
  TLexmHighlightContext highlight_;
  TLexmSpaceMetrics metrics_;
  std::unique_ptr<TLexmTextMeasure> measure_;
  std::unique_ptr<TLexmNavigator> FTopNav, FSelStartNav, FSelStopNav, FMoveCpNav, FMouseNav;
  std::unique_ptr<TLexmNavigator> scratch1_, scratch2_, reparseStart_, reparseStop_;
  TLexmNavigator* FCaretNav = nullptr;
  TLinesList scratchLines_;
  TLexmUndoHistory undo_;
  std::unique_ptr<TlxFormatPacer> pacer_;
  std::unique_ptr<TLexmParaStrings> paraStrings_;
  std::unique_ptr<TLexmLinesStrings> lines_;

  std::int32_t FSelLength = 0;
  std::int32_t FUpdateCount = 0;
  std::int32_t bracketSerial_ = 0;  // numbers the outermost update brackets, for undo groups
  std::int32_t currentGroup_ = 0;
  std::string FExtraSpaces;
  std::int32_t FDesiredX = kNoDesiredX;
  bool FColumnBlock = false;
  std::int32_t FBlockCol1 = 0;
  std::int32_t FBlockCol2 = 0;
  DynInfoRec FEndDyn;
  bool inUndoRedo_ = false;
  bool startNewRecord_ = false;
  bool cleaningUp_ = false;  // inside the removal of empty style-code pairs
  bool loading_ = false;
  std::int32_t undoMaxLevel_ = TLexmUndoHistory::kDefaultMaxLevel;
  std::int32_t undoMaxSpace_ = TLexmUndoHistory::kDefaultMaxSpace;
  TlxUpdateMode updateMode_ = umBackground;
  std::int32_t lineHeight_ = 1;  // from the font metrics
  std::int32_t topOrigin_ = 0;
  std::int32_t caretX_ = 0;
  std::int32_t caretY_ = 0;
  std::int32_t lastReportedPos_ = -1;
  std::string lastReportedSpaces_;
  std::int32_t widestPar_ = -1;
  std::int32_t lineSelAnchor_ = -1;
  std::uint32_t lastProgressTick_ = 0;
  std::int32_t msgDepth_ = 0;
  bool freePending_ = false;

  // ---- Painting and styles ----
  struct PaintLine;
  void PaintLines(TCanvas& target, const TRect& clip);
  // Returns how many lines it drew (fewer at the end of the text).
  std::int32_t RenderLines(std::int32_t first, std::int32_t last, TCanvas& target, TPoint origin, float pitch,
                           bool screen);
  void DrawLine(PaintLine& line);
  void NotifyStyleChange(TlxEvents& events);
  void SetCollapsed(std::int32_t par, std::int32_t level, bool collapse, bool* result);
  std::unique_ptr<TBitmap> FOffscreen;
  std::int32_t fixedLineHeight_ = 0;
  std::int32_t baseline_ = 12;
  std::int32_t textBottom_ = 15;
  TLexmFontStyles lastReportedStyle_ = 0;
  // The code page the font metrics were last read for.
  int fontCodePage_ = CP_CYRILLIC;
  static TPen RedPen() {
    TPen pen;
    pen.Color = clRed;
    return pen;
  }
  static TPen GreyPen() {
    TPen pen;
    pen.Color = 0x808080;
    pen.Style = psDot;
    return pen;
  }
  bool UsesBackgroundPicture() { return !BackgroundBmp.Bitmap()->Empty(); }
  void PaintMarginLines(TCanvas& target, const TRect& clip);
  bool autoCaretWidth_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  bool noCodeRestore_ = false;  // SetSelAttrib inserts its codes as they are

  // ---- Collapse commands and the collapse handler ----
  void SetAllCollapsed(bool allLevels, bool parBlocks, bool dynBlocks, bool collapse);
  TComponent* collapseHandler_ = nullptr;
  IlxCollapseHandler* heldHandler_ = nullptr;  // the interface of collapseHandler_, if any
  TPoint placedCaret_{0, 0};

 protected:
  void Notification(TComponent* component, TOperation operation) override;

  // ---- Mouse, drag-and-drop and auto-scroll ----
 public:
  // Lines per wheel notch; -1 takes the system's setting.
  std::int32_t MouseWheelFactor = -1;
  // The context of the last clicked attribute that carries one.
  std::int32_t LastContext = 0;
  TContextEvent OnContext;
  TMouseEvent OnAfterMouseDown;
  TNotifyEvent OnDblClick;
  bool Dragging() const { return dragging_; }
  TMouseScrollType AutoScrollDirection() const { return scrollDirection_; }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // The second press of a double click, before its MouseDown: selects the word.
  virtual void DblClick();
  bool DoMouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;

 private:
  // Marks the selection's lines for repainting before it changes.
  void InvalidateSelection();
  // The selection as painted: whether it shows, its ends, and a column block's columns.
  struct ShownSelection {
    bool shown = false;
    bool block = false;
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    std::int32_t col1 = 0;
    std::int32_t col2 = 0;
    bool operator==(const ShownSelection&) const = default;
  };
  bool SelectionShown() { return FSelLength != 0 && (!HideSelection || Focused()); }
  ShownSelection CurrentSelection();
  // Marks for repainting the lines where the selection now shows otherwise than it last did:
  // every change of selection, focus or HideSelection ends here.
  void RepaintSelectionChange();
  // The selection last shown stays where its characters go: an edit inside an update
  // bracket comes before the repaint, which must find the lines the old selection shows on.
  void MoveShownSelection(std::int32_t lower, std::int32_t oldUpper, std::int32_t charDelta);
  ShownSelection shownSelection_;
  std::unique_ptr<TLexmNavigator> selLinesNav_;  // finds the lines of the selection last shown
  // FMouseNav to the point; false when its line is not formatted yet.
  bool PlaceMouseNav(int x, int y);
  void HoverFeedback(int x);
  void DragMouseMove(TShiftState shift, int x, int y);
  void ExtendLineSelection();
  void ExtendWordSelection();
  void ExtendSelectionToMouse(int x);
  void StartTextDrag();
  void EndTextDrag(TShiftState shift);
  // Keys while a drag runs: Ctrl switches to the copy cursor, Escape cancels.
  void DragKeyDown(WORD key);
  void PressInMargin();
  void PressInText(TShiftState shift, int x, int y);
  void ClickContext(TMouseButton button);
  // The selection from anchor to caret, the caret standing where `caret` stands.
  void SelectFromAnchor(std::int32_t anchor, TLexmNavigator& caret);
  // The start of the visible line after `line`; the end of the text after the last one.
  std::int32_t NextLineStart(std::int32_t line);
  std::int32_t TextHeight() const { return FParagraphs.VisibleLineCount * lineHeight_; }
  std::string SpacesFor(std::int32_t pixels) const;
  void ShowCursor(TCursor cursor) { SetCursor(cursor); }
  void SaveCursor() { savedCursor_ = Cursor(); }
  void RestoreCursor() { SetCursor(savedCursor_); }
  // One step of a scroll bar's arrow, as the bar would send it.
  void ScrollBy(UINT message, WORD code);
  void AutoScrollStep();
  void StopAutoScroll();

  std::unique_ptr<TTimer> autoScrollTimer_;
  std::int32_t wordDragAnchor_ = 0;
  std::int32_t wordStart_ = 0;
  std::int32_t wordEnd_ = 0;
  std::int32_t wheelAccumulator_ = 0;
  std::int32_t scrollLevel_ = 0;
  TMouseScrollType scrollDirection_ = msNoScroll;
  TCursor savedCursor_ = crIBeam;
  bool buttonDown_ = false;
  bool wordDrag_ = false;
  bool overSelection_ = false;
  bool attribCursor_ = false;
  bool dragging_ = false;
  bool dragOutside_ = false;

  // ---- Clipboard, popup menu and text matching ----
  void InstallClipboardHandlers();
  void CreatePopupMenu();
  void PopupClickHandler(TObject* sender);
  bool ClipboardHoldsBlock();
  // False when nothing is selected or the clipboard took nothing.
  bool PutSelectionOnClipboard();
  // An edit replaced paragraphs firstPar .. lastPar and added parDelta paragraphs.
  void EditedUpCache(std::int32_t firstPar, std::int32_t lastPar, std::int32_t parDelta);
  struct UpCache {
    std::string text;
    std::int32_t par = -1;
    std::int32_t start = 0;
    // The folding it was made with: another one makes it stale.
    TlxUpperCase type = lxuAscii;
    TlxUpperCaseProc proc = nullptr;
  };
  UpCache FUpCache;
  TPopupMenu* internalPopup_ = nullptr;  // owned as a component
  // The display after a setting that moves text within its lines.
  void RefreshLayout(bool reformat);
  std::unique_ptr<IlxEditAction> editAction_;
};
