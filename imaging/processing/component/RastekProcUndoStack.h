#pragma once
// The processing component's undo and redo stacks: entries oldest first, each a copy of
// the working raster or a view's selection stream, with a caption per entry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/component/RastekProc.h"
#include "platform/rtl/objects/Streams.h"

struct TRastekProc::UndoEntry {
  std::unique_ptr<TRKBitmap> raster;
  std::unique_ptr<TMemoryStream> selection;
  std::string caption;
  TRKUndoSource Source() const { return raster ? rkuImage : (selection ? rkuSelection : rkuUnknown); }
};

struct TRastekProc::UndoStack {
  std::vector<UndoEntry> entries;
  // Entries ever pushed: tells a caller whether a save added one, also onto a full stack.
  std::uint64_t pushes = 0;
  std::int32_t Count() const { return static_cast<std::int32_t>(entries.size()); }
  // Position counts from the newest entry; null outside the stack.
  UndoEntry* FromNewest(std::int32_t Position) {
    if (Position < 0 || Position >= Count()) return nullptr;
    return &entries[entries.size() - 1 - static_cast<std::size_t>(Position)];
  }
  TRKUndoSource FromOldest(std::int32_t Index) const {
    if (Index < 0 || Index >= Count()) return rkuUnknown;
    return entries[static_cast<std::size_t>(Index)].Source();
  }
  const UndoEntry* FromNewest(std::int32_t Position) const {
    return const_cast<UndoStack*>(this)->FromNewest(Position);
  }
};
