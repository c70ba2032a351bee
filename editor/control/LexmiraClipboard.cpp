// The clipboard, the internal popup menu, the edit-action interface, the search entry point
// and the upper-cased copy of text that case-insensitive matching reads.

#include <algorithm>
#include <cstring>

#include "editor/control/Lexmira.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/StyleCodes.h"
#include "editor/search/TextSearch.h"
#include "platform/rtl/memory/GlobalMemory.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/input/Clipboard.h"

namespace {

// Other editors mark a column block on the clipboard with this format, its byte 2.
constexpr const char* kBlockFormatName = "Borland IDE Block Type";
constexpr char kColumnBlockMark = 2;

// The name is registered on the first call and its number kept in the static. Registering the same
// name gives the same number in every program, which is how the mark is recognised across editors.
UINT BlockClipboardFormat() {
  static const UINT format = RegisterClipboardFormat(kBlockFormatName);
  return format;
}

// Returns a movable global block, as the clipboard requires, holding a copy of the bytes, or null
// when allocating or locking fails. The count must include the closing NUL if the reader needs
// one. Once SetClipboardData accepts the block, the system owns it and it must not be freed here.
HGLOBAL BlockOf(const char* bytes, std::size_t count) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, count);
  void* at = block ? GlobalLock(block) : nullptr;
  if (!at) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, bytes, count);
  GlobalUnlock(block);
  return block;
}

// The bytes of a clipboard block, up to its size (a NUL ends text earlier).
std::string BytesOf(HANDLE block, bool text) {
  // GlobalSize can report more than was asked for at allocation, so text is cut at its NUL, and at
  // the block's size if it has none. A null or unlockable block gives an empty string.
  const std::size_t size = block ? GlobalSize(block) : 0;
  const auto* bytes = static_cast<const char*>(block ? GlobalLock(block) : nullptr);
  if (!bytes) return {};
  std::string out(bytes, text ? strnlen(bytes, size) : size);
  GlobalUnlock(block);
  return out;
}

// The tag ties an entry to its cases in PopupClickHandler. Separators carry 0, which no case there
// handles.
struct PopupEntry {
  const char* caption;
  int tag;
};
constexpr int kTagUndo = 100, kTagRedo = 101, kTagCut = 102, kTagCopy = 103, kTagPaste = 104, kTagSelectAll = 105;
constexpr PopupEntry kPopupEntries[] = {{"&Undo", kTagUndo}, {"&Redo", kTagRedo},   {"-", 0},
                                        {"Cu&t", kTagCut},   {"&Copy", kTagCopy},   {"&Paste", kTagPaste},
                                        {"-", 0},            {"&Select all", kTagSelectAll}};

}  // namespace

// The interface action lists hold: every call goes to the memo's operation of that name.
class TLexmEditAction : public IlxEditAction {
 public:
  explicit TLexmEditAction(TLexmira& memo) : memo_(memo) {}
  bool CanCut() override { return memo_.CanCut(); }
  bool CanCopy() override { return memo_.CanCopy(); }
  bool CanPaste() override { return memo_.CanPaste(); }
  bool CanSelectAll() override { return memo_.CanSelectAll(); }
  bool CanDelete() override { return memo_.CanDelete(); }
  bool CanRedo() override { return memo_.CanRedo(); }
  bool CanUndo() override { return memo_.CanUndo(); }
  void CutToClipboard() override { memo_.CutToClipboard(); }
  void CopyToClipboard() override { memo_.CopyToClipboard(); }
  void PasteFromClipboard() override { memo_.PasteFromClipboard(); }
  void SelectAll() override { memo_.SelectAll(); }
  void ClearSelection() override { memo_.ClearSelection(); }
  void ScrollInView() override { memo_.ScrollInView(); }
  void Undo() override { memo_.Undo(); }
  void Redo() override { memo_.Redo(); }

 private:
  TLexmira& memo_;
};

// Made on the first request and handed out again afterwards. The object refers back to this memo,
// so callers must not use it once the memo is gone.
IlxEditAction& TLexmira::EditAction() {
  if (!editAction_) editAction_ = std::make_unique<TLexmEditAction>(*this);
  return *editAction_;
}

// Cut and paste move the caret's surroundings, so these two messages also scroll it into view;
// copy leaves the view alone.
void TLexmira::InstallClipboardHandlers() {
  SetMemoHandler(WM_CUT, [this](TMessage&) {
    CutToClipboard();
    ScrollInView();
  });
  SetMemoHandler(WM_COPY, [this](TMessage&) { CopyToClipboard(); });
  SetMemoHandler(WM_PASTE, [this](TMessage&) {
    PasteFromClipboard();
    ScrollInView();
  });
  SetMemoHandler(WM_UNDO, [this](TMessage&) { Undo(); });
}

// ---- Clipboard ----

bool TLexmira::PutSelectionOnClipboard() {
  // An empty selection returns before the clipboard is opened, so what it held before survives.
  if (FSelLength == 0) return false;
  const bool block = FColumnBlock;
  std::string text = getSelText();
  // Codes are stripped only from ordinary selections; a column block goes out as getSelText gave
  // it, even with lxoPlainClipboard.
  if (!block && (Options & lxoPlainClipboard)) text = StripCodes(text);
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The extra byte is the NUL that ends CF_TEXT: "abc" takes a block of 4 bytes.
  bool put = SetClipboardData(CF_TEXT, BlockOf(text.c_str(), text.size() + 1), TextCodePage()) != nullptr;
  // The mark follows only if the text was accepted. If the mark fails, the result is false
  // although the text is already there, so CutToClipboard then keeps the selection.
  if (put && block) put = SetClipboardData(BlockClipboardFormat(), BlockOf(&kColumnBlockMark, 1)) != nullptr;
  CloseClipboard();
  return put;
}

void TLexmira::CopyToClipboard() { PutSelectionOnClipboard(); }

void TLexmira::CutToClipboard() {
  // Text that did not reach the clipboard stays in the memo.
  if (PutSelectionOnClipboard()) setSelText("");
}

// The format being present already counts as a block. Only a mark that can be read and differs
// from kColumnBlockMark turns the answer to false; a clipboard that cannot be opened leaves it
// true.
bool TLexmira::ClipboardHoldsBlock() {
  const UINT format = BlockClipboardFormat();
  if (!IsClipboardFormatAvailable(format)) return false;
  bool block = true;
  if (OpenClipboard(nullptr)) {
    const std::string mark = BytesOf(GetClipboardData(format), false);
    if (!mark.empty()) block = mark[0] == kColumnBlockMark;
    CloseClipboard();
  }
  return block;
}

void TLexmira::PasteFromClipboard() {
  KeptBlock kept;
  if (Options & lxoNoOverwriteBlocks) PrepareKeepBlock(kept);
  // Asked before the clipboard is opened below, because ClipboardHoldsBlock opens and closes it
  // itself.
  const bool block = (Options & lxoBlockSelection) && ClipboardHoldsBlock();
  if (IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(nullptr)) {
    // The text is copied out while the clipboard is open, since the handle belongs to the
    // clipboard and may not be used after closing.
    const std::string text = BytesOf(GetClipboardData(CF_TEXT, TextCodePage()), true);
    CloseClipboard();
    // A new undo record before and after keeps the paste apart from the edits around it.
    StartNewUndoRecord();
    if (block) {
      InsertBlock(text);
    } else {
      setSelText(text);
    }
    StartNewUndoRecord();
  }
  // Pairs with PrepareKeepBlock above, so it runs even when nothing was pasted.
  if (Options & lxoNoOverwriteBlocks) EndKeepBlock(kept);
}

// ---- Popup menu ----

void TLexmira::CreatePopupMenu() {
  internalPopup_ = new TPopupMenu(this);
  // The menu and its items share one handler, which tells opening from clicking by the sender.
  internalPopup_->OnPopup = [this](TObject* sender) { PopupClickHandler(sender); };
  for (const PopupEntry& entry : kPopupEntries) {
    auto* item = new TMenuItem(internalPopup_);
    item->SetCaption(entry.caption);
    item->Tag = entry.tag;
    item->OnClick = [this](TObject* sender) { PopupClickHandler(sender); };
    internalPopup_->Add(item);
  }
}

TPopupMenu* TLexmira::getInternalPopup() {
  if (!internalPopup_) CreatePopupMenu();
  return internalPopup_;
}

// The memo's own PopupMenu goes first; the internal one is built and used only without it, and not
// at all under lxoNoDefaultPopup.
void TLexmira::ShowPopupMenu(TPoint clientPoint) {
  TPopupMenu* menu = PopupMenu;
  if (!menu && !(Options & lxoNoDefaultPopup)) menu = getInternalPopup();
  if (!menu) return;
  const TPoint at = ClientToScreen(clientPoint);
  menu->Popup(at.x, at.y);
}

void TLexmira::PopupClickHandler(TObject* sender) {
  if (sender == internalPopup_) {
    const bool editable = !ReadOnly && !DisplayOnly;
    for (int i = 0; i < internalPopup_->Items()->Count(); ++i) {
      TMenuItem* item = internalPopup_->Items()->Items(i);
      switch (item->Tag) {
        case kTagUndo: item->SetEnabled(CanUndo()); break;
        case kTagRedo: item->SetEnabled(CanRedo()); break;
        case kTagCut: item->SetEnabled(FSelLength != 0 && editable); break;
        case kTagCopy: item->SetEnabled(FSelLength != 0); break;
        case kTagPaste: item->SetEnabled(editable && IsClipboardFormatAvailable(CF_TEXT)); break;
        default: break;
      }
    }
    // Called after the states are set, so the handler sees them and can change them before the
    // menu shows.
    if (OnInternalPopup) OnInternalPopup(internalPopup_);
    return;
  }
  const auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item) return;
  switch (item->Tag) {
    case kTagUndo: Undo(); break;
    case kTagRedo: Redo(); break;
    case kTagCut: CutToClipboard(); break;
    case kTagPaste: PasteFromClipboard(); break;
    // Copy and select all return here, so the view stays where it is; the commands that break go
    // on to ScrollInView.
    case kTagCopy: CopyToClipboard(); return;
    case kTagSelectAll: SelectAll(); return;
    default: return;
  }
  ScrollInView();
}

// ---- Search and the upper-cased text ----

bool TLexmira::FindTxt(const std::string& text, bool forward, bool matchCase, bool wholeWords, bool fromEdge) {
  TLexmSearchSetup setup;
  setup.upperCaseType = UpperCaseType();
  setup.separators = Delimiters;
  // FindTextP starts from this copy and writes the match into it, so a failed search leaves the
  // memo's selection untouched.
  TLexmSelection selection{getSelStart(), FSelLength};
  if (!FindTextP(FParagraphs, setup, selection, text, forward, matchCase, wholeWords, fromEdge)) return false;
  setSelStart(selection.start);
  setSelLength(selection.length);
  return true;
}

void TLexmira::setUpperCaseType(TlxUpperCase type) {
  highlight_.upperCaseType = type;
  Keywords.setUpperCaseType(type);
  StartStopKeys.setUpperCaseType(type);
  // -1 matches no paragraph, so the next GetUpText folds afresh.
  FUpCache.par = -1;
}

// Returns folded text from start on, at least the clamped len characters but possibly more, as the
// cache may reach further. The pointer is into the cache and holds only until the cache next
// changes. parNb must be right even when par is given, because the cache is keyed by it.
const char* TLexmira::GetUpText(const ParInfo* par, std::int32_t parNb, std::int32_t start, std::int32_t len) {
  if (!par) par = FParagraphs.getParPointers(parNb);
  // Only the paragraph's own characters are read.
  const std::int32_t length = GetParLength(par);
  start = std::clamp(start, 0, length);
  len = std::clamp(len, 0, length - start);
  const TlxUpperCase type = UpperCaseType();
  const auto folded = [&](std::int32_t from, std::int32_t to) {
    std::string piece(par->text ? par->text + from : "", static_cast<std::size_t>(to - from));
    lxFoldText(piece, type);
    return piece;
  };
  UpCache& cache = FUpCache;
  const std::int32_t cacheEnd = cache.start + static_cast<std::int32_t>(cache.text.size());
  // The cached stretch can grow only if the request overlaps or touches it, otherwise a gap would
  // be left. With 10 to 20 cached, a request for 5 to 15 adds just 5 to 10 in front, while one
  // starting at 25 replaces everything.
  const bool serves = cache.par == parNb && cache.type == type && cache.proc == UserUpperCaseProc &&
                      start <= cacheEnd && start + len >= cache.start;
  if (!serves) {
    cache.text = folded(start, start + len);
    cache.par = parNb;
    cache.start = start;
    cache.type = type;
    cache.proc = UserUpperCaseProc;
  } else {
    if (start < cache.start) {
      cache.text.insert(0, folded(start, cache.start));
      cache.start = start;
    }
    // Measured again because the insertion above may have moved the start. These sums rely on
    // folding keeping the length of the text.
    const std::int32_t end = cache.start + static_cast<std::int32_t>(cache.text.size());
    if (start + len > end) cache.text += folded(end, start + len);
  }
  return cache.text.c_str() + (start - cache.start);
}

// Keeps the cache in step with an edit of firstPar to lastPar. For paragraphs 3 to 5 and a delta
// of 2, a cache for paragraph 2 stays, one for 4 is dropped and one for 7 becomes 9. An empty
// cache, at -1, leaves at the first test.
void TLexmira::EditedUpCache(std::int32_t firstPar, std::int32_t lastPar, std::int32_t parDelta) {
  if (FUpCache.par < firstPar) return;
  if (FUpCache.par > lastPar) {
    FUpCache.par += parDelta;
  } else {
    FUpCache.par = -1;
  }
}
