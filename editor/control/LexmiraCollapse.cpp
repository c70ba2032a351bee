// Commands over many collapsible blocks at once, clearing attributes over a range, the
// paragraphs kept out of word wrapping, and the component that draws collapse marks.

#include <algorithm>

#include "editor/control/Lexmira.h"
#include "editor/document/DynStyle.h"

void TLexmira::ClearStyleRange(std::int32_t start, std::int32_t stop) {
  if (stop < start) std::swap(start, stop);
  start = std::clamp(start, 0, GetTextLen());
  stop = std::clamp(stop, 0, GetTextLen());
  UpdateBracket update(*this);
  // Hidden text under a collapsed attribute must be shown again before that attribute goes.
  scratch1_->SetPos(start);
  scratch1_->ExpandAllLevels();
  while (scratch1_->ForwardToDyn(stop)) {
    scratch1_->AdvanceDyn();
    scratch1_->ExpandAllLevels();
  }
  scratch1_->SetPos(start);
  scratch2_->SetPos(stop);
  SetDynStyleP(FParagraphs, *scratch1_, *scratch2_, DynInfoRec{}, false, true);
  navList_.InvalidateNavs(start, scratch2_->GetParNb());
}

void TLexmira::MakeSelCollapsible() { MakeCollapsibleBlock(FSelStartNav->GetParNb(), FSelStopNav->GetParNb()); }

void TLexmira::RemoveSelCollapsible() { RemoveCollapsibleBlock(FCaretNav->GetParNb()); }

void TLexmira::CollapseAll(bool allLevels, bool parBlocks, bool dynBlocks) {
  SetAllCollapsed(allLevels, parBlocks, dynBlocks, true);
}

void TLexmira::ExpandAll(bool allLevels, bool parBlocks, bool dynBlocks) {
  SetAllCollapsed(allLevels, parBlocks, dynBlocks, false);
}

void TLexmira::SetAllCollapsed(bool allLevels, bool parBlocks, bool dynBlocks, bool collapse) {
  UpdateBracket update(*this);
  // B: the level the walk is inside; a block is acted on only where a deeper one opens, so
  // that each block is handled once, at its first paragraph.
  std::int32_t b = 0;
  if (parBlocks) {
    for (std::int32_t p = 0; p < GetParCount(); ++p) {
      const ParInfo* par = FParagraphs.getParPointers(p);
      const std::int32_t e = allLevels ? ParBlockLevel(par) : std::min(ParBlockLevel(par), 1);
      for (std::int32_t level = b + 1; level <= e; ++level) {
        FParagraphs.CollapseExpandPar(p, level, level, collapse);
      }
      // The level left after the paragraph, also when expanding: a block that follows a
      // sibling of its own level directly opens there too.
      b = lxsGetParBlockEndLevel(par);
    }
  }
  if (dynBlocks) {
    // Collapsible attributes may come from keywords and start/stop keys not yet applied.
    if (collapse) {
      ParseStartStopNow(GetParCount() - 1);
      FormatNow(0, GetParCount() - 1, false, false);
    }
    b = 0;
    scratch1_->SetPos(0);
    while (scratch1_->ForwardToDyn(GetTextLen())) {
      scratch1_->AdvanceDyn();
      const std::int32_t level = DynToCollapseLevel(*scratch1_->GetpDynInfo());
      if (level > b && (allLevels || level == 1)) {
        if (collapse) {
          scratch1_->Collapse();
        } else {
          scratch1_->Expand();
        }
      }
      b = level;
    }
  }
}

void TLexmira::setParWrapable(std::int32_t par, bool wrapable) {
  if (par < 0 || par >= GetParCount() || getParWrapable(par) == wrapable) return;
  ParInfo* info = FParagraphs.getParPointers(par);
  if (wrapable) {
    info->state &= static_cast<std::uint8_t>(~lxpNoWrap);
  } else {
    info->state |= lxpNoWrap;
  }
  if (!formatSetup_.wordWrap) return;
  info->state &= static_cast<std::uint8_t>(~lxpFormatted);
  FParagraphs.ExtendMods(par, 0, par);
  if (FUpdateCount == 0) EndModifications();
}

void TLexmira::setCollpsHandler(TComponent* handler) {
  if (handler == collapseHandler_) return;
  if (collapseHandler_) {
    if (heldHandler_ && dynamic_cast<IlxCollapseHandler*>(collapseHandler_) == heldHandler_) {
      heldHandler_->AttachMemo(this, false);
      heldHandler_ = nullptr;
    }
    collapseHandler_->RemoveFreeNotification(this);
  }
  collapseHandler_ = handler;
  if (auto* iface = dynamic_cast<IlxCollapseHandler*>(handler)) {
    if (heldHandler_) heldHandler_->AttachMemo(this, false);
    heldHandler_ = iface;
    heldHandler_->AttachMemo(this, true);
  }
  if (handler) handler->FreeNotification(this);
  Invalidate();
}

void TLexmira::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove || component != collapseHandler_) return;
  // The handler is being destroyed: it is only forgotten, never called.
  heldHandler_ = nullptr;
  collapseHandler_ = nullptr;
}
