// Recording edits for undo, and undoing and redoing them.

#include <algorithm>

#include "editor/control/Lexmira.h"

// Call before the text changes, while the text about to be replaced can still be read. Returns the
// record's index for RecordUndoAfter, or -1 when nothing is recorded.
std::int32_t TLexmira::RecordUndoBefore(bool* appended) {
  *appended = false;
  if (inUndoRedo_ || loading_ || undoMaxLevel_ == 0) return -1;
  // A new edit makes the undone records useless. Dropping them also makes the newest done record
  // the last one, which the index arithmetic below relies on.
  undo_.DropRedo();
  const std::int32_t group = FUpdateCount > 0 ? currentGroup_ : 0;
  const std::int32_t caret = FSelStartNav->GetPos();
  bool fresh = FSelLength != 0 || undo_.Count() == 0 || startNewRecord_;
  if (!fresh) {
    const TUndoRecord& last = undo_.Item(undo_.Index() - 1);
    // Typing goes on in the same record: a character typed at 5 leaves it at 5 to 6, and the next
    // one, typed at 6, extends it to 7.
    fresh = !(caret == last.Stop && caret != last.Start && group == last.Group);
  }
  startNewRecord_ = false;
  if (!fresh) return undo_.Index() - 1;
  const std::int32_t lower = FSelStartNav->GetPos();
  undo_.Append(TUndoRecord{lower, lower, group, GetTextPart(lower, FSelStopNav->GetPos())}, undoMaxLevel_);
  undo_.ApplyMaxSpace(undoMaxSpace_);
  *appended = true;
  return undo_.Count() - 1;
}

void TLexmira::RecordUndoAfter(std::int32_t record, std::int32_t oldLower, const std::string& blanksBefore) {
  if (record < 0) return;
  TUndoRecord updated = undo_.Item(record);
  updated.Stop = FSelStopNav->GetPos();
  // Dropping trailing blanks before a new break removed text before the edit's start: the
  // record must give it back.
  const std::int32_t lower = FSelStartNav->GetPos();
  // With two blanks dropped before an edit at 10, the start is now 8: both go to the front of the
  // text and Start becomes 8. A record that already starts at or before 8 needs nothing.
  if (lower < oldLower && updated.Start > lower) {
    const auto taken = static_cast<std::size_t>(std::min<std::int32_t>(
        updated.Start - lower, static_cast<std::int32_t>(blanksBefore.size())));
    updated.Text.insert(0, blanksBefore.substr(blanksBefore.size() - taken));
    updated.Start -= static_cast<std::int32_t>(taken);
  }
  undo_.Replace(record, std::move(updated));
}

bool TLexmira::CanUndo() const { return undo_.Index() >= (inUndoRedo_ ? 2 : 1); }

bool TLexmira::CanRedo() const {
  return inUndoRedo_ ? undo_.Count() >= undo_.Index() : undo_.Index() < undo_.Count();
}

void TLexmira::setUndoMaxLevel(std::int32_t n) {
  // Applied first because it throws on too high a limit, and the old setting then stays.
  undo_.ApplyMaxLevel(n);
  undoMaxLevel_ = n;
}

void TLexmira::setUndoMaxSpace(std::int32_t n) {
  undo_.ApplyMaxSpace(n);
  undoMaxSpace_ = n;
}

void TLexmira::Undo() { RunUndoStep(false); }
void TLexmira::Redo() { RunUndoStep(true); }

// Each record is swapped in place for its inverse: "ab" typed at 5 is held as 5 to 7 with no text,
// and undoing it leaves 5 to 5 with "ab" for redo.
void TLexmira::RunUndoStep(bool redo) {
  // While the flag is set, RecordUndoBefore records nothing and keeps the redo records. Declared
  // before the bracket, it still holds when the bracket closes.
  Restore<bool> flag(inUndoRedo_);
  inUndoRedo_ = true;
  UpdateBracket bracket(*this);
  bool done = redo ? undo_.Index() >= undo_.Count() : undo_.Index() == 0;
  while (!done) {
    const std::int32_t slot = redo ? undo_.Index() : undo_.Index() - 1;
    const std::int32_t oldIndex = undo_.Index();
    const TUndoRecord record = undo_.Item(slot);
    setSelStart(record.Start);
    setSelLength(record.Stop - record.Start);
    const std::int32_t lower = FSelStartNav->GetPos();
    undo_.Replace(slot, TUndoRecord{lower, lower + static_cast<std::int32_t>(record.Text.size()), record.Group,
                                    GetTextPart(lower, FSelStopNav->GetPos())});
    undo_.SetIndex(redo ? slot + 1 : slot);
    try {
      SetSelTextBuf(record.Text.c_str());
    } catch (...) {
      // The text did not change: the history stays as it was.
      undo_.Replace(slot, record);
      undo_.SetIndex(oldIndex);
      throw;
    }
    const std::int32_t next = redo ? undo_.Index() : undo_.Index() - 1;
    // Records sharing a non-zero group are run as one step; group 0 stands alone.
    done = record.Group == 0 || next < 0 || next >= undo_.Count() || undo_.Item(next).Group != record.Group;
  }
}
