/*
 * Keeps copies of the picture or of the view's selection on an undo and a redo stack and puts them
 * back on request. Restoring only reads an entry: it neither removes it nor saves the current
 * state to the other stack, which is left to the caller. Captioned saves go through SaveUndo or
 * SaveRedo and label the new entry afterwards.
 */
#include <algorithm>

#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/component/RastekProcUndoStack.h"
#include "imaging/views/single/RastekView.h"

// At least 1, because with 0 the trimming loop in SaveEntry would go on to erase from an empty
// vector. A lowered limit shortens a stack at its next save.
void TRastekProc::SetUndoLimit(std::int32_t Limit) { undoLimit_ = std::max(Limit, 1); }

void TRastekProc::SaveEntry(UndoStack& Stack, TRKUndoSource Source) {
  UndoEntry entry;
  if (Source == rkuImage) {
    if (!raster_) return;
    RewrapAttachedBitmap();
    if (raster_->Width <= 0 || raster_->Height <= 0) return;
    entry.raster = std::make_unique<TRKBitmap>();
    entry.raster->SetLocation(UndoLocation);
    entry.raster->Assign(raster_);
  } else if (Source == rkuSelection) {
    auto* view = dynamic_cast<TRastekView*>(view_);
    if (!view) return;
    entry.selection = std::make_unique<TMemoryStream>();
    view->SaveSelectionToStream(*entry.selection);
  } else {
    return;
  }
  while (Stack.Count() >= undoLimit_) Stack.entries.erase(Stack.entries.begin());
  // Room was made first, so the stack stays within undoLimit_. With a limit of 3 and entries A, B,
  // C, saving D drops A and leaves B, C, D.
  Stack.entries.push_back(std::move(entry));
  ++Stack.pushes;
}

void TRastekProc::SaveEntryCaptioned(UndoStack& Stack, const std::string& Caption, TRKUndoSource Source) {
  if (!raster_) return;
  RewrapAttachedBitmap();
  if (raster_->Width <= 0 || raster_->Height <= 0) return;
  const std::uint64_t before = Stack.pushes;
  // Through the overridable saves, so that a descendant's own entries get the caption too.
  if (&Stack == undo_.get()) {
    SaveUndo(Source);
  } else {
    SaveRedo(Source);
  }
  // An unchanged counter means that nothing was added, for instance a selection save without a
  // view; labelling then would overwrite an older entry's caption.
  if (Stack.pushes != before) Stack.FromNewest(0)->caption = Caption;
}

void TRastekProc::RestoreEntry(UndoStack& Stack, std::int32_t Position) {
  if (!raster_) return;
  RewrapAttachedBitmap();
  UndoEntry* entry = Stack.FromNewest(Position);
  if (!entry) return;
  if (entry->raster) {
    raster_->Assign(entry->raster.get());
    Update();
  } else if (entry->selection) {
    // The entry stays on the stack and its stream may stand at the end after writing or an earlier
    // restore, so it is rewound each time.
    entry->selection->Seek(0, soFromBeginning);
    if (auto* view = dynamic_cast<TRastekView*>(view_)) view->LoadSelectionFromStream(*entry->selection);
  }
}

void TRastekProc::SaveUndo(TRKUndoSource Source) { SaveEntry(*undo_, Source); }
void TRastekProc::SaveRedo(TRKUndoSource Source) { SaveEntry(*redo_, Source); }
void TRastekProc::SaveUndoCaptioned(const std::string& Caption, TRKUndoSource Source) {
  SaveEntryCaptioned(*undo_, Caption, Source);
}
void TRastekProc::SaveRedoCaptioned(const std::string& Caption, TRKUndoSource Source) {
  SaveEntryCaptioned(*redo_, Caption, Source);
}
void TRastekProc::Undo() { UndoAt(0); }
void TRastekProc::UndoAt(std::int32_t Position) { RestoreEntry(*undo_, Position); }
void TRastekProc::Redo() { RedoAt(0); }
void TRastekProc::RedoAt(std::int32_t Position) { RestoreEntry(*redo_, Position); }

void TRastekProc::ClearUndo() { ClearUndoAt(0); }
void TRastekProc::ClearRedo() {
  // Only the newest entry goes; ClearAllRedo empties the stack.
  if (redo_->Count() > 0) redo_->entries.pop_back();
}
void TRastekProc::ClearUndoAt(std::int32_t Position) {
  if (Position < 0 || Position >= undo_->Count()) return;
  // Position counts back from the newest: with 4 entries, Position 1 erases index 4 - 1 - 1 = 2.
  undo_->entries.erase(undo_->entries.end() - 1 - Position);
}
void TRastekProc::ClearAllUndo() { undo_->entries.clear(); }
void TRastekProc::ClearAllRedo() { redo_->entries.clear(); }

// Index counts from the oldest entry, the other way round from the Position that restoring and
// captions use.
TRKUndoSource TRastekProc::UndoPeekAt(std::int32_t Index) const { return undo_->FromOldest(Index); }
TRKUndoSource TRastekProc::RedoPeekAt(std::int32_t Index) const { return redo_->FromOldest(Index); }
std::int32_t TRastekProc::UndoCount() const { return undo_->Count(); }
std::int32_t TRastekProc::RedoCount() const { return redo_->Count(); }

std::string TRastekProc::UndoCaptions(std::int32_t Position) const {
  const UndoEntry* e = undo_->FromNewest(Position);
  return e ? e->caption : std::string();
}
void TRastekProc::SetUndoCaptions(std::int32_t Position, const std::string& Caption) {
  if (UndoEntry* e = undo_->FromNewest(Position)) e->caption = Caption;
}
std::string TRastekProc::RedoCaptions(std::int32_t Position) const {
  const UndoEntry* e = redo_->FromNewest(Position);
  return e ? e->caption : std::string();
}
