/*
 * Sets up and takes down the editing control and moves its text in and out. The text lives in
 * FParagraphs; navigators registered in navList_ translate between offsets, paragraphs and lines,
 * and share layout_, which SetupLayout fills from the settings, the font and the client width. A
 * changed setting therefore needs SetupLayout before Reformat. Loading and paragraph replacement
 * run inside update brackets, and the outermost EndUpdate does the work held back. Many read
 * methods move scratch1_, so its position does not outlast a call to them. Registered message
 * handlers run through HandleMessage, whose nesting count lets Free wait.
 */
#include "editor/control/Lexmira.h"

#include "platform/ui/input/Cursors.h"

#include <algorithm>
#include <cstring>

#include "editor/control/LexmiraStrings.h"
#include "editor/document/ParAccessors.h"
#include "editor/format/FontAdvanceMeasure.h"

TLexmira::TLexmira(TComponent* owner)
    : TCustomControl(owner),
      highlight_{FParagraphs, Keywords, StartStopKeys, &navList_, nullptr, {}, lxuAscii, true, true} {
  // Every navigator gets the same paragraphs, registry and layout by address, so a later change to
  // the layout reaches them all.
  auto make = [this] { return std::make_unique<TLexmNavigator>(FParagraphs, &navList_, &layout_); };
  FTopNav = make();
  FSelStartNav = make();
  // The caret navigator is a second pointer to one of the selection's ends and owns nothing.
  FCaretNav = FSelStartNav.get();
  FSelStopNav = make();
  FMoveCpNav = make();
  scratch1_ = make();
  scratch2_ = make();
  reparseStart_ = make();
  reparseStop_ = make();
  FMouseNav = make();
  selLinesNav_ = make();

  // An empty document still has one paragraph and one line, so that positions have somewhere to
  // stand; a failed load restores the same state.
  ParInfo empty{};
  FParagraphs.AddPar(empty);
  FParagraphs.LineCount = FParagraphs.VisibleLineCount = 1;
  ResetModRange();
  paraStrings_ = std::make_unique<TLexmParaStrings>(*this);
  lines_ = std::make_unique<TLexmLinesStrings>(*this);

  for (unsigned char c : {'\t', '\n', '\r', ' ', '$', '%', '&', ',', '.', '/', ':', ';', '<', '=', '>'}) {
    Delimiters.set(c);
  }
  highlight_.separators = Delimiters;
  formatSetup_.highlight = &highlight_;
  formatSetup_.leftMargin = 8;
  formatSetup_.rightMargin = 8;
  MemoFont.Name = "Arial";
  SetCursor(crIBeam);
  RegisterLexmiraCursors();
  SetColor(clWindow);
  BackgroundBmp.OnChange = [this](TObject*) { Invalidate(); };
  SetupLayout();
  SetMemoHandler(LX_UPDATEBKG, [this](TMessage& m) { LXUpdateBkg(m); });
  InstallKeyAndScrollHandlers();
  InstallClipboardHandlers();
  SetClientEdge(borderStyle_ == bsSingle);
  SetBounds(Left(), Top(), 100, 60);
  UpdateFontDependantFields();
}

TLexmira::~TLexmira() {
  // The pacer's thread ends first, so that no formatting step is posted to a memo already being
  // taken down.
  pacer_.reset();
  // Navigators of others still registered outlive the registry: they let go of it. Those
  // the memo may free on edits (AutoFree) it frees now.
  const std::vector<TLexmNavigator*> members = {FTopNav.get(),   FSelStartNav.get(),  FSelStopNav.get(),
                                                FMoveCpNav.get(), FMouseNav.get(),     scratch1_.get(),
                                                scratch2_.get(),  reparseStart_.get(), reparseStop_.get(),
                                                selLinesNav_.get()};
  // A copy is walked, because Unregister changes the registry on the way. The memo's own
  // navigators are skipped: their unique_ptr members free them.
  const std::vector<TLexmNavigator*> registered = navList_.Items();
  for (TLexmNavigator* nav : registered) {
    if (std::find(members.begin(), members.end(), nav) != members.end()) continue;
    navList_.Unregister(nav);
    nav->DetachFromList();
    if (nav->AutoFree) delete nav;
  }
  CleanUp();
}

// Inside a message handler the object is still in use further up the stack, so the request is only
// noted and the outermost HandleMessage carries it out.
void TLexmira::Free() {
  if (msgDepth_ > 0) {
    freePending_ = true;
    return;
  }
  delete this;
}

// Wraps the handler so that it runs with the nesting count and the notifications of HandleMessage;
// one installed directly with SetMessageHandler would not hold back Free.
void TLexmira::SetMemoHandler(UINT msg, std::function<void(TMessage&)> handler) {
  SetMessageHandler(msg, [this, handler = std::move(handler)](TMessage& m) { HandleMessage(m, handler); });
}

// Notifies the clients, runs the handler and notifies again. A Result of 127 skips the handler but
// not the second notification; a pending Free skips that notification.
void TLexmira::HandleMessage(TMessage& message, const std::function<void(TMessage&)>& handler) {
  ++msgDepth_;
  struct Leave {
    TLexmira* memo;
    ~Leave() {
      // A memo freed while its messages were being handled goes only when the outermost
      // handler has returned: nothing touches it after that.
      if (--memo->msgDepth_ == 0 && memo->freePending_) delete memo;
    }
  };
  // Its destructor runs on every way out, exceptions included. With a handler nested in another
  // the count goes 2, 1, 0, and a pending deletion happens only at 0.
  Leave leave{this};
  DoNotify(&MsgNotifyList, lxEvent(lxeMessage));
  if (message.Result != 127) handler(message);
  if (!freePending_) DoNotify(&MsgNotifyList, lxEvent(lxeAfterMessage));
}

void TLexmira::WndProc(TMessage& message) { Dispatch(message); }

// The caller owns the navigator, yet it is registered here like the memo's own; the memo's
// destructor detaches it if it is still alive then.
std::unique_ptr<TLexmNavigator> TLexmira::NewNavigator() {
  return std::make_unique<TLexmNavigator>(FParagraphs, &navList_, &layout_);
}

// The layout is rebuilt because its average character width came from the former measure. Nothing
// is formatted again here.
void TLexmira::SetTextMeasure(std::unique_ptr<TLexmTextMeasure> measure) {
  measure_ = std::move(measure);
  SetupLayout();
}

// Made on first need from the two fonts as they are at that moment, unless SetTextMeasure has
// supplied one.
TLexmTextMeasure* TLexmira::Measure() {
  if (!measure_) measure_ = std::make_unique<TFontAdvanceMeasure>(InTextCharset(MemoFont), InTextCharset(AltFont));
  return measure_.get();
}

// Refills layout_ in place, since the navigators hold its address. It has to run after a change of
// margins, wrapping, font or width and before the formatting that relies on it.
void TLexmira::SetupLayout() {
  layout_.wordWrap = formatSetup_.wordWrap;
  layout_.tabStops = formatSetup_.tabStops;
  layout_.leftMargin = formatSetup_.leftMargin;
  layout_.rightMargin = formatSetup_.rightMargin;
  layout_.clientWidth = FormatWidth();
  layout_.lineHeight = lineHeight_;
  layout_.separators = Delimiters;
  // The font's own bold and italic are measured as they are drawn: the text's styles toggle
  // them, as the style codes do.
  formatSetup_.fontStyle = static_cast<TLexmFontStyles>(MemoFont.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
  layout_.fontStyle = formatSetup_.fontStyle;
  // A zero-width blank would stall the column and tab arithmetic: the width stays at least 1.
  layout_.avgCharWidth = std::max(1, Measure()->CharWidth());
  // The style is selected before each measurement because the measure keeps one current style.
  // Measure() is called anew each time, so a replaced measure is picked up.
  layout_.textWidth = [this](TLexmFontStyles style, const char* text, std::int32_t length) {
    Measure()->SelectStyle(style);
    return GetTextWidth(*Measure(), text, length, formatSetup_.maxRun);
  };
  layout_.advances = [this](TLexmFontStyles style) {
    Measure()->SelectStyle(style);
    return Measure()->Advances();
  };
  // Goes up with every rebuild, so that a result worked out under an earlier layout can be told
  // from a current one.
  ++layout_.generation;
}

// At least 1 even when the client area has no width.
std::int32_t TLexmira::EditWidth() const { return std::max(ClientWidth(), 1); }
std::int32_t TLexmira::FormatWidth() const { return EditWidth(); }

void TLexmira::setWordWrap(bool value) {
  if (formatSetup_.wordWrap == value) return;
  formatSetup_.wordWrap = value;
  // A column block has no meaning across wrapped lines: its ends stay, selecting the text
  // between them. The blanks its caret stood past a line's end go with it, or the next edit
  // of the selection would type them.
  if (value) {
    FColumnBlock = false;
    FExtraSpaces.clear();
  }
  // The new wrapping has to be in layout_ before the text is formatted by it.
  SetupLayout();
  Reformat();
  // Wrapped lines do not scroll sideways: a view scrolled so would stay cut off at the left.
  if (value && formatSetup_.columnWrap <= 0) SetTopLeft(topOrigin_, 0, 0);
  RepaintSelectionChange();
}

// ---- Text access ----

std::int32_t TLexmira::GetTextBuf(char* buffer, std::int32_t bufSize) {
  // A buffer without room even for the terminator gets nothing written into it.
  if (bufSize <= 0 || buffer == nullptr) return 0;
  // One byte is kept for the terminator: with a text of 10 characters and bufSize 4, 3 characters
  // and the zero are copied and 3 is returned.
  const std::string text = GetTextPart(0, std::min(GetTextLen(), bufSize - 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<std::int32_t>(text.size());
}

std::int32_t TLexmira::GetSelTextBuf(char* buffer, std::int32_t bufSize) {
  if (bufSize <= 0 || buffer == nullptr) return 0;
  const std::int32_t lower = FSelStartNav->GetPos();
  // FSelLength can be negative, so its magnitude counts, taken upward from the start navigator.
  const std::int32_t n = std::min(std::abs(FSelLength), bufSize - 1);
  const std::string text = GetTextPart(lower, lower + n);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<std::int32_t>(text.size());
}

// Takes the characters from start up to but not including stop. Both ends are clamped to the text,
// and an empty or reversed range gives an empty string.
std::string TLexmira::GetTextPart(std::int32_t start, std::int32_t stop) {
  start = std::max(start, 0);
  stop = std::min(stop, GetTextLen());
  if (start >= stop) return {};
  scratch1_->SetPos(start);
  return scratch1_->GetTextBuf(stop - start);
}

namespace {

std::unique_ptr<char[]> NewBuffer(const std::string& text) {
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  return buffer;
}

}  // namespace

std::unique_ptr<char[]> TLexmira::GetTextPartBuf(std::int32_t start, std::int32_t stop) {
  start = std::max(start, 0);
  stop = std::min(stop, GetTextLen());
  // An empty range gives an empty string, a reversed one null. The test follows the clamping: in a
  // text of 10 characters, 12 to 20 becomes 12 to 10 and gives null.
  if (stop < start) return nullptr;
  return NewBuffer(GetTextPart(start, stop));
}

std::unique_ptr<char[]> TLexmira::getParsBuf(std::int32_t index) { return NewBuffer(getParString(index)); }

std::unique_ptr<char[]> TLexmira::getLinesBuf(std::int32_t line) {
  // Null tells a line that does not exist from an empty one, which getLineString alone would not.
  if (line < 0 || line >= FParagraphs.LineCount) return nullptr;
  return NewBuffer(getLineString(line));
}

// A position outside the text is moved to its nearest end, not refused.
char TLexmira::getChar(std::int32_t pos) {
  scratch1_->SetPos(std::clamp(pos, 0, GetTextLen()));
  return static_cast<char>(scratch1_->GetText());
}

// Clears the undo history, then applies the keywords again only if there is something to highlight
// with: keywords or start-stop keys both present and switched on, or a highlighter. Otherwise
// formatting is enough.
void TLexmira::Loaded() {
  undo_.Clear();
  if ((highlight_.applyKeyWords && Keywords.GetCount() > 0) ||
      (highlight_.applyStartStopKeys && StartStopKeys.Count() > 0) || highlight_.highlighter) {
    ReApplyKeywords();
  } else {
    Reformat();
  }
}

std::string TLexmira::getParString(std::int32_t index) {
  const ParInfo* par = FParagraphs.getParPointers(index);
  return par->text ? std::string(par->text, static_cast<std::size_t>(GetParLength(par))) : std::string();
}

std::int32_t TLexmira::GetParFromOffset(std::int32_t pos) {
  scratch1_->SetPos(std::clamp(pos, 0, GetTextLen()));
  return scratch1_->GetParNb();
}

std::string TLexmira::getLineString(std::int32_t line) {
  if (line < 0 || line >= FParagraphs.LineCount) return {};
  // Without word wrap a line is a paragraph, so no formatting is needed to find it.
  if (!formatSetup_.wordWrap) return getParString(std::min(line, GetParCount() - 1));
  for (;;) {
    scratch1_->SetLineNb(line);
    const std::int32_t par = scratch1_->GetParNb();
    if (par < FParagraphs.FirstUnformatted || FParagraphs.LastUnformatted < FParagraphs.FirstUnformatted) break;
    FormatNow(FParagraphs.FirstUnformatted, par, true, false);
  }
  return scratch1_->GetLine();
}

// Replaces the text as an edit of the whole selection, unlike a load, which empties the store
// directly.
void TLexmira::SetTextBuf(const char* text) {
  SelectAll();
  SetSelTextBuf(text);
  setSelStart(0);
  if (FUpdateCount == 0) topOrigin_ = 0;
}

// Replaces one paragraph and then puts the caret and selection back. If the caret was in that
// paragraph, it ends at the paragraph's start and the old selection length is not restored.
void TLexmira::setParsBuf(std::int32_t index, const char* text) {
  const std::int32_t caretPar = getSelPar();
  if (index == caretPar) setSelStart(getParsOffset(index));
  std::int32_t pos = getSelStart();
  const std::int32_t length = FSelLength;
  std::int32_t oldLength = 0;
  {
    UpdateBracket bracket(*this);
    // Missing paragraphs are added at the end first: index 5 in a text of 3 paragraphs takes three
    // line breaks.
    while (index >= GetParCount()) {
      setSelStart(GetTextLen());
      setSelText("\r\n");
    }
    oldLength = GetParLength(FParagraphs.getParPointers(index));
    setSelStart(getParsOffset(index));
    setSelLength(oldLength);
    SetSelTextBuf(text);
  }
  EndModifications();
  // A caret further down moves with its text: if the paragraph grows from 4 to 10 characters,
  // position 50 becomes 56.
  if (index < caretPar) pos += GetParLength(FParagraphs.getParPointers(index)) - oldLength;
  setSelStart(pos);
  if (index != caretPar) setSelLength(length);
}

// Empties the store together with what refers to its paragraphs: the marks, the navigators listed,
// the undo steps and the cached paragraph. After a load FinishLoad resets all registered
// navigators as well.
void TLexmira::CleanUp() {
  FParagraphs.CleanUp();
  navList_.WidthMarks().DropFrom(0);
  navList_.PenMarks().DropFrom(0);
  FSelStartNav->Invalidate();
  FSelStopNav->Invalidate();
  scratch1_->Invalidate();
  scratch2_->Invalidate();
  undo_.Clear();
  FUpCache.par = -1;
}

// ---- Update cycle and notification ----

void TLexmira::EndUpdateQuietly() {
  // Closes a bracket without the formatting and repainting of EndUpdate; a surplus call leaves the
  // count at 0.
  if (FUpdateCount > 0) --FUpdateCount;
}

void TLexmira::EndUpdate() {
  if (FUpdateCount <= 0) return;
  // Only the outermost call does the work: with two brackets open, the first call just lowers the
  // count to 1.
  if (--FUpdateCount == 0) {
    EndModifications();
    // A re-format the bracket held back (a new width, word wrap, a font) runs now.
    FormatPending();
    RepaintSelectionChange();
  }
}

void TLexmira::Change() {
  DoNotify(&NotifyList, lxEvent(lxeChange));
  if (OnChange) OnChange(this);
}

void TLexmira::DoNotify(std::vector<IlxsNotify*>* list, TlxEvents events) {
  if (!list) return;
  // Goes by index and reads the size each time, because a client may add to the list while being
  // notified, which would invalidate an iterator. Null entries are skipped and removed after the
  // round.
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (IlxsNotify* client = (*list)[i]) client->Notify(this, events);
  }
  std::erase(*list, nullptr);
}

void TLexmira::ResetModRange() {
  // An empty range: the first line and paragraph lie past the end, and the last paragraph is -1.
  FParagraphs.ModFirstLine = FParagraphs.LineCount;
  FParagraphs.ModFirstPar = FParagraphs.Count();
  FParagraphs.ModLastPar = -1;
  FParagraphs.VisibleLineDelta = 0;
}

// ---- Loading and saving ----

void TLexmira::LoadFromStream(TStream& stream) {
  Modified = true;
  Utf16BigEndian = false;
  // Taken before CleanUp, as FinishLoad needs the former count for the line delta.
  const std::int32_t oldLineCount = FParagraphs.LineCount;
  {
    UpdateBracket bracket(*this);
    Restore<bool> loadingFlag(loading_);
    loading_ = true;
    CleanUp();
    try {
      // Starts as the current style; what the load leaves in it is adopted only under
      // lxoAutoLineBreak.
      TParBreakStyle found = LineBreak;
      // A negative ProgressInterval would become a huge unsigned number, so it is passed as 0.
      FParagraphs.LoadFromStream(stream, NullReplacement, Options & lxoDiscardTrailingSpaces, found, OnProgress,
                                 static_cast<std::uint32_t>(std::max(ProgressInterval, 0)));
      if (Options & lxoAutoLineBreak) LineBreak = found;
    } catch (...) {
      // The document is left consistent: a store emptied by the failure gets its one
      // paragraph back, and the rest is reset as after any load.
      if (FParagraphs.Count() == 0) {
        ParInfo empty{};
        FParagraphs.AddPar(empty);
        FParagraphs.LineCount = FParagraphs.VisibleLineCount = 1;
        FParagraphs.CharCount = 0;
      }
      FinishLoad(oldLineCount);
      // The caller still gets the failure, and the formatting and Change below are not reached.
      throw;
    }
    FinishLoad(oldLineCount);
  }
  if (FUpdateCount == 0) {
    // A new text: nothing shown before stays, whether it is formatted now or later.
    if (HandleAllocated()) Invalidate();
    if (updateMode_ == umImmediate) {
      FormatNow(0, GetParCount() - 1, true, true);
      // First above last is the empty range that getLineString takes to mean that everything is
      // formatted.
      FParagraphs.FirstUnformatted = GetParCount();
      FParagraphs.LastUnformatted = -1;
    } else if (updateMode_ == umBackground) {
      SignalFormatPacer();
    }
    SyncScrollBars();
    UpdateCaret(false);
  }
  // Sent even inside a caller's bracket, where the block above is skipped.
  Change();
}

void TLexmira::FinishLoad(std::int32_t oldLineCount) {
  widestPar_ = -1;
  lineSelAnchor_ = -1;
  FSelLength = 0;
  FExtraSpaces.clear();
  FCaretNav = FSelStartNav.get();
  FDesiredX = kNoDesiredX;
  FColumnBlock = false;
  // Includes navigators held by others. Each is invalidated before it is placed, since it may
  // still refer to a paragraph of the former text.
  for (TLexmNavigator* nav : navList_.Items()) {
    nav->Invalidate();
    nav->SetPos(0);
  }
  // Every paragraph is new and carries no formatted mark: only the range still to format is
  // set, without a second walk through a large text.
  FParagraphs.FirstUnformatted = 0;
  FParagraphs.LastUnformatted = GetParCount() - 1;
  if (OnParse) OnParse(this, 0, GetTextLen());
  topOrigin_ = 0;
  layout_.horzScroll = 0;
  // The load's own bracket accounts for one, so a higher count means a caller's bracket is open.
  // That one is left the difference in lines: 100 before and 40 now give 60.
  if (FUpdateCount <= 1) {
    ResetModRange();
  } else {
    FParagraphs.VisibleLineDelta = oldLineCount - FParagraphs.LineCount;
  }
  if (OnProgress) OnProgress(this);
}

void TLexmira::SaveToStream(TStream& stream) {
  FParagraphs.SaveToStream(stream, true, Options & lxoDiscardTrailingSpaces, LineBreak, OnProgress,
                           static_cast<std::uint32_t>(std::max(ProgressInterval, 0)));
}

// Rebuilds the paragraphs under the new setting by saving the text to memory and loading it back.
// This has the effects of any load: the undo history is cleared, the selection goes to the start
// and Change is sent.
void TLexmira::setStaticFormat(bool value) {
  if (FParagraphs.StaticFormat == value) return;
  FParagraphs.StaticFormat = value;
  if (GetTextLen() == 0) return;
  TMemoryStream stream;
  SaveToStream(stream);
  // Saving leaves the stream at its end, where a load would find nothing to read.
  stream.SetPosition(0);
  LoadFromStream(stream);
}
