// The selection of the multi-image view: one selected image, and with multi-select a list
// of selected images in the order they were added; click rules, ranges and regions, the
// seek keys and the hit tests that map client points to images.
//
// The multi-selection's indexes follow the images when images are inserted, deleted or
// moved, so that it always names the images the user chose.

#include <algorithm>

#include "imaging/model/support/Geometry.h"
#include "imaging/model/support/ThreadLock.h"
#include "imaging/views/base/ScopedValue.h"
#include "imaging/views/multi/RastekMView.h"

namespace {

bool ListContains(const std::vector<std::int32_t>& List, std::int32_t Index) {
  return std::find(List.begin(), List.end(), Index) != List.end();
}

}  // namespace

// ---- The selection core ----

void TRastekMView::DeselectNU() {
  // Each method here that drops the selected image calls GiveBackBitmap first, while
  // selectedImage_ still names that image, and drops the cached picture under gThreadCS. Keep this
  // order when adding another.
  GiveBackBitmap();
  if (PRKImageInfo info = Record(selectedImage_)) {
    ThreadCSLock lock(gThreadCS);
    DropCacheImage(info);
  }
  selectedImage_ = -1;
  if (EnableMultiSelect) multiSelection_.clear();
}

// DeselectNU leaves the redraw to its caller, so that longer operations such as SelectAll can
// redraw once at their end.
void TRastekMView::Deselect() {
  DeselectNU();
  Update();
}

void TRastekMView::SetSelectedItemNU(std::int32_t Index) {
  // While playing, the selection waits in savedSelection_. RestoreAfterPlaying must therefore run
  // after Playing is cleared, or this test would turn its call away.
  if (Playing) return;
  PRKImageInfo info = Record(Index);
  if (info == nullptr) return;
  GiveBackBitmap();
  if (PRKImageInfo selected = Record(selectedImage_)) {
    ThreadCSLock lock(gThreadCS);
    DropCacheImage(selected);
  }
  if (EnableMultiSelect) {
    if (batch_) {
      // A batch only collects: duplicates are not filtered out, and selectedImage_ stays -1 until
      // EndSelectImages picks the last one added.
      multiSelection_.push_back(Index);
    } else if (!MultiSelecting) {
      multiSelection_.assign(1, Index);
    } else {
      const bool wasSelected = ListContains(multiSelection_, Index);
      // Erasing before adding again moves a reselected image to the end. With keepOnToggle_ set,
      // selecting 5 again in 2, 5, 7 gives 2, 7, 5.
      std::erase(multiSelection_, Index);
      if (wasSelected && !keepOnToggle_) {
        // A second click on a selected image unselects it.
        selectedImage_ = -1;
        // This leaves before CallBitmapChangeEvents, so a caller that must report the unselecting
        // does it itself, as SelectAtPos does.
        return;
      }
      multiSelection_.push_back(Index);
    }
  }
  if (batch_) {
    selectedImage_ = -1;
    return;
  }
  selectedImage_ = Index;
  {
    ThreadCSLock lock(gThreadCS);
    DropCacheImage(info);
  }
  CallBitmapChangeEvents();
}

void TRastekMView::SetSelectedItem(std::int32_t Index) {
  if (Playing) return;
  SetSelectedItemNU(Index);
  // Inside a batch neither the redraw nor OnImageSelect happens for the single images;
  // EndSelectImages redraws once for them together.
  if (batch_) return;
  Update();
  if (OnImageSelect) OnImageSelect(this, selectedImage_);
}

void TRastekMView::UnSelectImage(std::int32_t Index) {
  if (Record(Index) != nullptr) {
    // No other image of the multi-selection takes over: selectedImage_ stays -1 until the next
    // selection.
    if (Index == selectedImage_) {
      GiveBackBitmap();
      ThreadCSLock lock(gThreadCS);
      DropCacheImage(Record(Index));
      selectedImage_ = -1;
    }
    std::erase(multiSelection_, Index);
  }
  Update();
}

// Adds to the list alone: selectedImage_ does not change and nothing is redrawn.
void TRastekMView::AddToMultiSelection(std::int32_t Index) {
  if (Record(Index) != nullptr && !ListContains(multiSelection_, Index)) multiSelection_.push_back(Index);
}

// ---- Programmatic multi-selection ----

void TRastekMView::BeginSelectImages() {
  DeselectNU();
  batch_ = true;
  MultiSelecting = true;
}

void TRastekMView::EndSelectImages() {
  batch_ = false;
  MultiSelecting = false;
  // The last image added becomes the selected one; after an empty batch selectedImage_ stays -1.
  if (!multiSelection_.empty()) selectedImage_ = multiSelection_.back();
  CallBitmapChangeEvents();
  Update();
}

void TRastekMView::SelectAll() {
  if (!EnableMultiSelect) return;
  DeselectNU();
  {
    // Without MultiSelecting the last call would replace the list instead of adding to it. With 4
    // images, 0 to 2 go straight into the list, and only 3 passes through SetSelectedItemNU,
    // becoming selectedImage_ and raising the change events once.
    ScopedValue multi(MultiSelecting, true);
    for (std::int32_t i = 0; i + 1 < GetImageCount(); ++i) multiSelection_.push_back(i);
    SetSelectedItemNU(GetImageCount() - 1);
  }
  Update();
}

bool TRastekMView::IsSelected(std::int32_t Index) const { return ListContains(multiSelection_, Index); }

std::int32_t TRastekMView::GetMultiSelectedImages(std::int32_t N) const {
  return N >= 0 && N < GetMultiSelectedImagesCount() ? multiSelection_[static_cast<std::size_t>(N)] : -1;
}

// The order of adding is lost, and the back of the list, which EndSelectImages takes as the
// selected image, becomes the highest index.
void TRastekMView::MultiSelectSortList() { std::sort(multiSelection_.begin(), multiSelection_.end()); }

void TRastekMView::DeleteSelectedImages() {
  // Works on a copy, because multiSelection_ itself is renumbered as images go. Duplicates are
  // removed, since a second deletion at the same index would hit the image that moved into its
  // place.
  std::vector<std::int32_t> doomed = multiSelection_;
  std::sort(doomed.begin(), doomed.end());
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  // From the highest index down, so that the lower ones still name the same images.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    if (*it < GetImageCount()) DeleteImageNU(*it);
  Update();
}

// ---- Clicks ----

void TRastekMView::SelectAtPos(std::int32_t X, std::int32_t Y, TShiftState Shift) {
  // Ctrl or Shift turns multi-selecting on for this click only; a mode that is already on stays
  // on.
  ScopedValue multi(MultiSelecting, MultiSelecting || (Shift & (ssCtrl | ssShift)) != 0);
  const std::int32_t a = ImageAtPos(X, Y);
  if (a < 0) return;
  const std::int32_t b = selectedImage_;
  if ((Shift & ssShift) && (a != b || (MultiSelecting && EnableMultiSelect))) {
    if (MultiSelectionOptions & rkmoRegion) {
      const std::int32_t rowA = GetImageRow(a), colA = GetImageCol(a);
      const std::int32_t rowB = GetImageRow(b), colB = GetImageCol(b);
      for (std::int32_t row = std::min(rowA, rowB); row <= std::max(rowA, rowB); ++row) {
        for (std::int32_t col = std::min(colA, colB); col <= std::max(colA, colB); ++col) {
          const std::int32_t i = ImageAtGridPos(row, col);
          // Images already listed are passed over, as selecting them again could toggle them off.
          // Grid cells after the last image have no record, and SetSelectedItemNU ignores them.
          if (i != selectedImage_ && i != a && !ListContains(multiSelection_, i)) SetSelectedItemNU(i);
        }
      }
    } else {
      const std::int32_t step = b < a ? 1 : -1;
      for (std::int32_t i = b + step; i != a; i += step)
        if (!ListContains(multiSelection_, i)) SetSelectedItemNU(i);
    }
  }
  // The clicked image comes last, so that it, and not one from the range, ends up as
  // selectedImage_.
  SetSelectedItemNU(a);
  if (VisibleSelection) Update();
  if (OnImageSelect) OnImageSelect(this, selectedImage_);
  CallBitmapChangeEvents();
}

// ---- Hit tests ----

std::int32_t TRastekMView::ImageAtGridPos(std::int32_t Row, std::int32_t Col) const {
  return Col + Row * ColumnsPerRow();
}

// Guards the divisions by the cell size in ImageAtPos, InsertingPoint and SelectSeek.
bool TRastekMView::CellsHaveSize() const { return HorizBorder + ThumbWidth != 0 && VertBorder + ThumbHeight != 0; }

std::int32_t TRastekMView::ImageAtPos(std::int32_t X, std::int32_t Y) const {
  if (!CellsHaveSize()) return -1;
  const std::int32_t col = (X + ViewX) / (HorizBorder + ThumbWidth);
  const std::int32_t row = (Y + ViewY) / (VertBorder + ThumbHeight);
  std::int32_t i = ImageAtGridPos(row, col);
  if (i >= GetImageCount()) i = -1;
  if (i < 0) return i;
  const PRKImageInfo info = Record(i);
  const std::int32_t x = info->X - ViewX;
  const std::int32_t y = info->Y - ViewY;
  // The division finds a cell, not a hit. With 3 columns, a point right of the last one gives
  // column 3 of row 0, which is index 3, the first image of the next row. This test rejects it, as
  // it does points in the borders.
  return _InRect(X, Y, x, y, x + ThumbWidth - 1, y + ThumbHeight - 1) ? i : -1;
}

std::int32_t TRastekMView::InsertingPoint(std::int32_t X, std::int32_t Y) const {
  if (!CellsHaveSize()) return GetImageCount();
  const std::int32_t columns = ColumnsPerRow();
  std::int32_t col = (X + ViewX) / (HorizBorder + ThumbWidth);
  const std::int32_t row = (Y + ViewY) / (VertBorder + ThumbHeight);
  // The cap is columns, not columns - 1, so a point right of a row inserts after its last image:
  // with 3 columns, row 1 and column 5 give 3 + 3 = 6.
  if (columns > 0 && col > columns) col = columns;
  return std::min(col + row * columns, GetImageCount());
}

// ---- Seeking ----

void TRastekMView::SelectSeek(TRKSeek Seek) {
  const std::int32_t count = GetImageCount();
  if (count == 0) return;
  const std::int32_t k = ColumnsPerRow();
  // Whole rows only: a client height of 500 with border 10 and thumbnails of 100 gives 490 / 110 =
  // 4.
  const std::int32_t rowsPerPage = CellsHaveSize() ? (ClientHeight() - VertBorder) / (VertBorder + ThumbHeight) : 0;
  const std::int32_t s = selectedImage_;
  // Which way the view scrolls to show the new cell: back to its top left, or on to its
  // bottom right.
  enum Scroll { kLeftTop, kRightBottom, kUp, kDown, kHome };
  struct Step {
    bool allowed;
    std::int32_t target;
    Scroll scroll;
  } step{};
  switch (Seek) {
    case iskLeft: step = {s >= 0, s - 1, kLeftTop}; break;
    // Right, down and page down also start from no selection, where s is -1, so right then selects
    // image 0. Left, up and page up need a selected image.
    case iskRight: step = {s >= -1, s + 1, kRightBottom}; break;
    case iskUp: step = {s >= 0, GridWidth != 0 ? std::max(s - k, 0) : s - 1, kUp}; break;
    case iskDown: step = {s >= -1, GridWidth != 0 ? std::min(s + k, count - 1) : s + 1, kDown}; break;
    case iskFirst: step = {true, 0, kHome}; break;
    case iskLast: step = {true, count - 1, kDown}; break;
    case iskPagDown: step = {s >= -1, s + k * rowsPerPage, kDown}; break;
    case iskPagUp: step = {s >= 0, s - k * rowsPerPage, kUp}; break;
  }
  if (!step.allowed) return;
  // A target outside the images needs no check here: SetSelectedItemNU ignores an index without a
  // record, so right on the last image keeps it selected.
  SetSelectedItem(step.target);
  const std::int32_t selected = selectedImage_;
  if (selected < 0 || GetImageVisibility(selected) == 2) return;
  const std::int32_t x = GetImageX(selected);
  const std::int32_t y = GetImageY(selected);
  // The view offset that puts the cell's right border at the client's right edge: x 700, thumbnail
  // 100, border 10 and client width 600 give 210.
  const std::int32_t rightX = x + ThumbWidth + HorizBorder - ClientWidth();
  const std::int32_t bottomY = y + ThumbHeight + VertBorder - ClientHeight();
  switch (step.scroll) {
    case kLeftTop: SetViewXY(x - HorizBorder, y - VertBorder); break;
    case kRightBottom: SetViewXY(rightX, bottomY); break;
    case kUp:
      SetViewY(y - VertBorder);
      // The horizontal position is kept when the vertical scroll alone is enough.
      if (GetImageVisibility(selected) != 2) SetViewX(x - HorizBorder);
      break;
    case kDown:
      SetViewY(bottomY);
      if (GetImageVisibility(selected) != 2) SetViewX(rightX);
      break;
    case kHome: SetViewXY(0, 0); break;
  }
}

void TRastekMView::CenterSelected() {
  if (selectedImage_ < 0) return;
  // Half the free space is left on each side: x 700 with client width 600 and thumbnail 100 gives
  // offset 450, showing the image at 250.
  SetViewXY(GetImageX(selectedImage_) - (ClientWidth() - ThumbWidth) / 2,
            GetImageY(selectedImage_) - (ClientHeight() - ThumbHeight) / 2);
}
