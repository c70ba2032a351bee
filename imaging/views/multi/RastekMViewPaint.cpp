// The grid layout, the scroll bars and the painting of the cells.
//
// The canvas has no clipping region, so where a cell would exclude its rectangle from what
// is drawn after it, the painting reaches the same pixels by drawing the background first
// and the cells after it in reverse order: an earlier cell then lies over a later one
// where the two overlap, as its exclusion would have kept it.
//
// For the same reason a painting of part of the view draws every cell that reaches into
// that part whole, and adds the cell's bounds to what is painted, until no other cell
// reaches in: each pixel painted then gets what a painting of the whole view gives it, and
// the pixels outside are left alone. This holds while every cell draws only inside its
// rings; otherwise the whole view is painted.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "imaging/model/raster/DrawDibWrappers.h"
#include "imaging/model/raster/OneBitThumbnail.h"
#include "imaging/model/support/Geometry.h"
#include "imaging/model/support/Shadows.h"
#include "imaging/model/support/ThreadLock.h"
#include "imaging/views/multi/MViewLoading.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

constexpr int kMaxLayoutRounds = 9;
constexpr int kScrollRange = 65535;
constexpr TColor kFrameGray = 0x808080;
constexpr TColor kFrameWhite = 0xFFFFFF;
constexpr TColor kFrameBlack = 0x000000;

void FillArea(TCanvas* Canvas, TColor Color, int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  Canvas->Brush.Style = bsSolid;
  Canvas->Brush.Color = Color;
  Canvas->FillRect(TRect{x1, y1, x2, y2});
}

// Rings 1 .. Last around the cell, starting at First.
void DrawRings(TCanvas* Canvas, TColor Color, int First, int Last, int x, int y, int w, int h) {
  Canvas->Pen.Width = 1;
  Canvas->Pen.Color = Color;
  Canvas->Pen.Mode = pmCopy;
  Canvas->Brush.Style = bsClear;
  for (int i = First; i <= Last; ++i) Canvas->Rectangle(x - i, y - i, x + w + i, y + h + i);
}

bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool RectContains(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

}  // namespace

// ---- Layout ----

void TRastekMView::UpdateCoords() {
  ThreadCSLock lock(gThreadCS);
  const std::int32_t columns = ColumnsPerRow();
  ExtentWidth = 0;
  ExtentHeight = 0;
  std::int32_t c = 0;
  std::int32_t r = 0;
  for (auto& info : images_) {
    info->X = c * (ThumbWidth + HorizBorder);
    info->Y = r * (ThumbHeight + VertBorder);
    if (DisplayMode == mdGrid) {
      info->X += HorizBorder;
      info->Y += VertBorder;
    }
    info->Row = r;
    info->Col = c;
    ExtentWidth = std::max(ExtentWidth, info->X);
    ExtentHeight = std::max(ExtentHeight, info->Y);
    ++c;
    if (DisplayMode == mdSingle) {
      c = 0;
      r = 0;
    } else if (c == columns) {
      c = 0;
      ++r;
    }
  }
  ExtentWidth += ThumbWidth + HorizBorder;
  ExtentHeight += ThumbHeight + VertBorder;
}

std::int32_t TRastekMView::ColumnsPerRow() const {
  if (GridWidth != -1) return GridWidth;
  // Cells of no width fit no count: one row.
  const std::int32_t pitch = ThumbWidth + HorizBorder;
  return pitch != 0 ? (ClientWidth() - HorizBorder) / pitch : 0;
}

std::int32_t TRastekMView::GetMaximumViewX() const { return std::max(ExtentWidth - ClientWidth(), 0); }
std::int32_t TRastekMView::GetMaximumViewY() const { return std::max(ExtentHeight - ClientHeight(), 0); }

void TRastekMView::SetUpScrollBar(int Bar, std::int32_t Client, std::int32_t MaxView, std::int32_t View,
                                  double& Scale) {
  if (MaxView <= 0) {
    if (ScrollBarsAlwaysVisible) {
      EnableScrollBar(Bar, ESB_DISABLE_BOTH);
      ShowScrollBar(Bar, true);
    } else {
      ShowScrollBar(Bar, false);
    }
    return;
  }
  Scale = static_cast<double>(Client + MaxView - 1) / 65536;
  SCROLLINFO range;
  range.fMask = SIF_RANGE;
  range.nMin = 0;
  range.nMax = kScrollRange;
  SetScrollInfo(Bar, range, false);
  SCROLLINFO page;
  page.fMask = SIF_PAGE;
  page.nPage = static_cast<UINT>(Client / Scale);
  SetScrollInfo(Bar, page, true);
  SetScrollPos(Bar, static_cast<int>(View / Scale), false);
  EnableScrollBar(Bar, ESB_ENABLE_BOTH);
  ShowScrollBar(Bar, true);
}

void TRastekMView::Update() {
  if (PaintLock > 0 || updating_ || destroying_ || Parent() == nullptr) return;
  updating_ = true;
  ClearCache();
  UpdateCoords();
  for (int round = 0; round < kMaxLayoutRounds; ++round) {
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    const std::int32_t maxX = GetMaximumViewX();
    const std::int32_t maxY = GetMaximumViewY();
    if (ViewX > maxX || ViewY > maxY) {
      ViewX = std::min(ViewX, maxX);
      ViewY = std::min(ViewY, maxY);
      ViewChange(0);
    }
    try {
      if (ScrollBars == ssHorizontal || ScrollBars == ssBoth)
        SetUpScrollBar(SB_HORZ, clientWidth, maxX, ViewX, HorizScale);
      if (ScrollBars == ssVertical || ScrollBars == ssBoth)
        SetUpScrollBar(SB_VERT, clientHeight, maxY, ViewY, VertScale);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a failing bar leaves the layout as it is
    }
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) break;
    UpdateCoords();
  }
  PublishVisibleArea();
  PublishThumbSettings();
  CallBitmapChangeEvents();
  updating_ = false;
  Invalidate();
}

void TRastekMView::ViewChange(std::int32_t Change) {
  if (OnViewChange) OnViewChange(this, Change);
}

void TRastekMView::PublishVisibleArea() {
  ThreadCSLock lock(gThreadCS);
  visibleArea_ = VisibleArea{ViewX, ViewY, Width(), Height(), ThumbWidth, ThumbHeight};
  SetDisplayMappedLimit();
  // Loads of images that went out of sight are aborted at once.
  if (loading_) loading_->VisibleAreaChanged();
}

void TRastekMView::SetDisplayMappedLimit() {
  // Cells are at least a thumbnail apart, and partly shown ones at both edges count. A
  // display copy is no larger than its cell, so their views take about a screenful of
  // pixels; tiny cells are held to a bound, each copy taking a 64 KiB slot: 1024 are 64 MiB.
  constexpr std::int64_t kMostCellsKeptMapped = 1024;
  const VisibleArea& area = visibleArea_;
  const auto across = [](std::int32_t extent, std::int32_t cell) {
    return std::int64_t{std::max(extent, 0)} / std::max(cell, 1) + 2;
  };
  const std::int64_t cells =
      std::min(across(area.Width, area.CellWidth) * across(area.Height, area.CellHeight), kMostCellsKeptMapped);
  displayStore_->MappedImageLimit = static_cast<std::int32_t>(TRKVirtualDIBList::kDefaultMappedImageLimit + cells);
}

bool TRastekMView::IsVisibleRecord(const TRKImageInfo& Info) const {
  const VisibleArea& area = visibleArea_;
  const std::int32_t x = Info.X - area.ViewX;
  const std::int32_t y = Info.Y - area.ViewY;
  return _RectXRect(x, y, x + area.CellWidth - 1, y + area.CellHeight - 1, 0, 0, area.Width - 1, area.Height - 1);
}

bool TRastekMView::IsVisible(std::int32_t Index) const {
  ThreadCSLock lock(gThreadCS);
  const PRKImageInfo info = Record(Index);
  return info != nullptr && IsVisibleRecord(*info);
}

std::int32_t TRastekMView::GetImageVisibility(std::int32_t Index) const {
  const PRKImageInfo info = Record(Index);
  if (info == nullptr) return 0;
  const std::int32_t x = info->X - ViewX;
  const std::int32_t y = info->Y - ViewY;
  return _RectPRect(0, 0, ClientWidth() - 1, ClientHeight() - 1, x, y, x + ThumbWidth - 1, y + ThumbHeight - 1);
}

void TRastekMView::UpdateImage(std::int32_t Index) {
  const PRKImageInfo info = Record(Index);
  if (info == nullptr) return;
  Update();
  InvalidateRect(TRect{info->X - ViewX, info->Y - ViewY, info->X - ViewX + ThumbWidth, info->Y - ViewY + ThumbHeight});
}

bool TRastekMView::PaletteChanged() {
  Invalidate();
  return true;
}

// ---- Painting ----

void TRastekMView::Paint() {
  if (PaintLock > 0) return;
  PaintArea(Canvas(), &UpdateRect());
}

void TRastekMView::PaintTo(TCanvas* Canvas) { PaintArea(Canvas, nullptr); }

bool TRastekMView::ShowsSelected(std::int32_t Index) const {
  return (Index == selectedImage_ ||
          (EnableMultiSelect && std::find(multiSelection_.begin(), multiSelection_.end(), Index) != multiSelection_.end())) &&
         VisibleSelection && DisplayMode == mdGrid;
}

TRect TRastekMView::CellBounds(const TRKImageInfo& Info, bool Selected) const {
  // The border and the selection frame are rings around the cell, the wider outermost; the
  // frame is one ring wide while the view has no focus.
  const std::int32_t frame = Selected && SelectionStyle != rkssACD ? std::max(SelectionWidth, 1) : 0;
  const std::int32_t rings = std::max({ThumbnailsBorderWidth, frame, 0});
  const std::int32_t x = Info.X - ViewX;
  const std::int32_t y = Info.Y - ViewY;
  return TRect{x - rings, y - rings, x + ThumbWidth + rings, y + ThumbHeight + rings};
}

bool TRastekMView::CellsKeepToTheirRings() {
  // Event handlers may draw anywhere, and so may a wallpaper; a picture stays inside its
  // cell while the gaps leave it room.
  return !OnBeforeImageDraw && !OnImageDraw && WallPaper.Bitmap()->Empty() && ThumbWidth > 0 && UpperGap >= 0 &&
         BottomGap >= 0 && UpperGap + BottomGap < ThumbHeight;
}

void TRastekMView::PaintArea(TCanvas* Canvas, const TRect* Area) {
  struct Cell {
    std::int32_t Index;
    bool Selected;
    bool Drawn;
  };
  std::vector<Cell> cells;
  // A caption may be wider than its cell.
  bool captions = false;
  bool restart = true;
  while (restart) {
    restart = false;
    cells.clear();
    captions = false;
    const std::int32_t count = GetImageCount();
    const std::int32_t n = DisplayMode == mdSingle && count > 0 ? 1 : count;
    std::int32_t p = 0;
    if (Playing || DisplayMode == mdSingle) {
      VisibleFrame = std::max(std::min(VisibleFrame, count - 1), 0);
      p = VisibleFrame;
    }
    for (std::int32_t k = 0; k < n; ++k) {
      if (OnDrawProgress && n > 1) OnDrawProgress(this, static_cast<std::int32_t>(k * 100.0 / n), p);
      if (IsVisible(p)) {
        const bool corrupted = RemoveCorrupted && LoadFailedAt(p);
        const bool usable =
            !corrupted && (HasPicture(p) || (p != selectedImage_ && ThreadPoolSize != 0 && ObtainImageThreaded(p)) ||
                           ObtainImageNow(p) || !RemoveCorrupted);
        if (!usable) {
          DeleteImageNU(p);
          restart = true;
          break;
        }
        const PRKImageInfo info = Record(p);
        captions |= !info->TopText.Caption().empty() || !info->InfoText.Caption().empty() ||
                    !info->BottomText.Caption().empty();
        cells.push_back(Cell{p, ShowsSelected(p), false});
      }
      p = p + 1 < count ? p + 1 : 0;
    }
  }
  // The parts painted: the area asked for, and the bounds of the cells drawn that reach
  // out of it.
  std::vector<TRect> parts{TRect{0, 0, ClientWidth(), ClientHeight()}};
  if (Area == nullptr || captions || !CellsKeepToTheirRings()) {
    for (Cell& cell : cells) cell.Drawn = true;
  } else {
    parts.front() = *Area;
    for (bool grew = true; grew;) {
      grew = false;
      for (Cell& cell : cells) {
        if (cell.Drawn) continue;
        const TRect bounds = CellBounds(*Record(cell.Index), cell.Selected);
        if (std::none_of(parts.begin(), parts.end(), [&](const TRect& part) { return Overlap(bounds, part); }))
          continue;
        cell.Drawn = true;
        if (!RectContains(parts.front(), bounds)) parts.push_back(bounds);
        grew = true;
      }
    }
  }
  for (const TRect& part : parts) DrawBackground(Canvas, part);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it)
    if (it->Drawn) DrawImage(Canvas, Record(it->Index), it->Selected, it->Index);
  if (OnDrawProgress && cells.size() > 1) OnDrawProgress(this, 100, 0);
}

void TRastekMView::DrawBackground(TCanvas* Canvas, const TRect& Area) {
  TBitmap* graphic = WallPaper.Bitmap();
  const int clientWidth = ClientWidth();
  const int clientHeight = ClientHeight();
  const bool hasGraphic = !graphic->Empty();
  if (!hasGraphic || WallPaperStyle == rkwoNormal)
    FillArea(Canvas, Background, Area.Left, Area.Top, Area.Right, Area.Bottom);
  if (!hasGraphic) return;
  const int w = graphic->Width();
  const int h = graphic->Height();
  const TRect whole{0, 0, w, h};
  switch (WallPaperStyle) {
    case rkwoNormal:
      Canvas->CopyRect(whole, *graphic->Canvas(), whole);
      break;
    case rkwoStretch:
      Canvas->CopyRect(TRect{0, 0, clientWidth, clientHeight}, *graphic->Canvas(), whole);
      break;
    case rkwoTile:
      for (int y = 0; y < clientHeight; y += h)
        for (int x = 0; x < clientWidth; x += w) Canvas->CopyRect(TRect{x, y, x + w, y + h}, *graphic->Canvas(), whole);
      break;
  }
}

void TRastekMView::DrawImage(TCanvas* Canvas, PRKImageInfo Info, bool IsSelected, std::int32_t Index) {
  const std::int32_t x = Info->X - ViewX;
  const std::int32_t y = Info->Y - ViewY;
  if (OnBeforeImageDraw) OnBeforeImageDraw(this, Index, x, y, Canvas);
  std::int32_t infoHeight = 0;
  if (!Info->InfoText.Caption().empty()) {
    Canvas->Font = Info->InfoText.Font;
    infoHeight = Canvas->TextHeight(Info->InfoText.Caption());
  }
  const bool highlight = IsSelected && SelectionStyle == rkssACD;
  std::int32_t px = x;
  std::int32_t py = y;
  std::int32_t w = 0;
  std::int32_t h = 0;
  bool hasPicture = false;
  TColor imageBackground = 0;
  {
    // The picture and its display copy may be replaced by a loader meanwhile.
    ThreadCSLock lock(gThreadCS);
    hasPicture = Info->Image != nullptr;
    imageBackground = Info->Background;
    if (hasPicture) {
      const std::int32_t available = ThumbHeight - (BottomGap + UpperGap + infoHeight);
      if (Info->CacheImage != nullptr) {
        w = displayStore_->GetImageWidth(Info->CacheImage);
        h = displayStore_->GetImageHeight(Info->CacheImage);
        px = x + std::abs(ThumbWidth - w) / 2;
        py = y + UpperGap + std::abs(available - h) / 2;
        displayStore_->RenderTo(Info->CacheImage, Canvas, drawDib_, px, py, w, h, 0, 0, w, h);
      } else {
        const std::int32_t w0 = store_->GetImageWidth(Info->Image);
        const std::int32_t h0 = store_->GetImageHeight(Info->Image);
        std::uint8_t* bits = store_->GetImageBits(Info->Image);
        // A picture without pixels, or one that cannot be mapped, leaves the cell to its fill.
        if (w0 > 0 && h0 > 0 && bits != nullptr) {
          if (EnableResamplingOnMinor || w0 > ThumbWidth || h0 > available)
            FitIntoBox(w0, h0, ThumbWidth, available, w, h);
          else {
            w = w0;
            h = h0;
          }
          px = x + std::abs(ThumbWidth - w) / 2;
          py = y + UpperGap + std::abs(available - h) / 2;
          // The picture scaled once into a bitmap of the cell's size, which is drawn and,
          // with caching, kept as the display copy.
          TBitmap scaled;
          scaled.SetPixelFormat(pf24bit);
          scaled.SetSize(w, h);
          if (store_->GetImageBitCount(Info->Image) != 1 || (w >= w0 && h >= h0)) {
            store_->RenderTo(Info->Image, scaled.Canvas(), drawDib_, 0, 0, w, h, 0, 0, w0, h0);
          } else {
            const auto grey = _SubResample1bitFilteredDIB(bits, w0, h0, 0, 0, w0 - 1, h0 - 1, w, h);
            const std::int32_t rowLen = (w * 3 + 3) & ~3;
            for (std::int32_t row = 0; grey && row < h; ++row)
              std::copy_n(grey.get() + static_cast<std::size_t>(h - 1 - row) * rowLen, w * 3,
                          static_cast<std::uint8_t*>(scaled.ScanLine(row)));
          }
          Canvas->CopyRect(TRect{px, py, px + w, py + h}, *scaled.Canvas(), TRect{0, 0, w, h});
          if (EnableImageCaching) Info->CacheImage = displayStore_->AddBitmap(&scaled);
        }
      }
    }
  }
  const TColor fill = highlight ? clHighlight : DrawImageBackground && hasPicture ? imageBackground : ThumbnailsBackground;
  if (hasPicture) {
    FillArea(Canvas, fill, x, y, px, y + ThumbHeight);
    FillArea(Canvas, fill, px + w, y, x + ThumbWidth, y + ThumbHeight);
    FillArea(Canvas, fill, px, y, px + w, py);
    FillArea(Canvas, fill, px, py + h, px + w, y + ThumbHeight);
  } else {
    FillArea(Canvas, fill, x, y, x + ThumbWidth, y + ThumbHeight);
  }
  // Captions.
  std::int32_t bottomStrip = 0;
  const auto prepareText = [&](const TRKMText& Text) {
    Canvas->Font = Text.Font;
    Canvas->Brush.Style = bsSolid;
    if (highlight) {
      Canvas->Font.Color = clHighlightText;
      Canvas->Brush.Color = clHighlight;
    } else {
      Canvas->Brush.Color = Text.Background;
    }
  };
  if (!Info->TopText.Caption().empty()) {
    prepareText(Info->TopText);
    const std::string& text = Info->TopText.Caption();
    Canvas->TextOut(x + (ThumbWidth - Canvas->TextWidth(text)) / 2, y, text);
  }
  if (!Info->InfoText.Caption().empty()) {
    prepareText(Info->InfoText);
    const std::string& text = Info->InfoText.Caption();
    Canvas->TextOut(x + (ThumbWidth - Canvas->TextWidth(text)) / 2, y + ThumbHeight - BottomGap - infoHeight, text);
  }
  if (!Info->BottomText.Caption().empty()) {
    prepareText(Info->BottomText);
    const std::string& text = Info->BottomText.Caption();
    bottomStrip = Canvas->TextHeight(text);
    Canvas->FillRect(TRect{x, y + ThumbHeight - bottomStrip - 1, x + ThumbWidth, y + ThumbHeight});
    Canvas->TextOut(x + 1 + (ThumbWidth - Canvas->TextWidth(text) - 2) / 2, y + ThumbHeight - bottomStrip - 1, text);
    bottomStrip += 3;
  }
  // Frames.
  if (Style == rkmsACD) {
    if (hasPicture && w > 0 && h > 0) RKDraw3DRect(*Canvas, px, py, px + w - 1, py + h - 1, kFrameGray, kFrameWhite);
    if (BottomGap + UpperGap > 0 || !Info->InfoText.Caption().empty())
      RKDraw3DRect(*Canvas, x, y, x + ThumbWidth - 1, y + ThumbHeight - bottomStrip - 1, kFrameWhite, kFrameBlack);
    if (!Info->BottomText.Caption().empty())
      RKDraw3DRect(*Canvas, x, y + ThumbHeight - bottomStrip + 2, x + ThumbWidth - 1, y + ThumbHeight - 1, kFrameGray,
                   kFrameWhite);
  }
  if (OnImageDraw) OnImageDraw(this, Index, x, y, Canvas);
  // The selection frame, then the border outside what the frame covers.
  std::int32_t frameWidth = 0;
  if (IsSelected && SelectionStyle != rkssACD) {
    // Full width only while the view has the focus.
    frameWidth = Focused() ? SelectionWidth : 1;
    DrawRings(Canvas, SelectionColor, 1, frameWidth, x, y, ThumbWidth, ThumbHeight);
  }
  DrawRings(Canvas, ThumbnailsBorderColor, frameWidth + 1, ThumbnailsBorderWidth, x, y, ThumbWidth, ThumbHeight);
}

// ---- Captions and property setters ----

void TRKMText::SetCaption(const AnsiString& Value) {
  if (auto* view = dynamic_cast<TRastekMView*>(Owner)) {
    TCanvas* canvas = view->Canvas();
    canvas->Font = Font;
    const std::int32_t height = canvas->TextHeight(Value);
    if (Position == rkmtpTop && view->UpperGap < height + 2) view->UpperGap = height + 2;
    if (Position == rkmtpBottom && view->BottomGap < height + 2)
      view->BottomGap = view->Style == rkmsACD ? height + 4 : height + 2;
  }
  caption_ = Value;
}

void TRastekMView::SetThumbWidth(std::int32_t Value) {
  ThumbWidth = Value;
  ClearCache();
  Update();
}
void TRastekMView::SetThumbHeight(std::int32_t Value) {
  ThumbHeight = Value;
  ClearCache();
  Update();
}

#define RK_STORE_AND_UPDATE(Setter, Field, Type) \
  void TRastekMView::Setter(Type Value) {        \
    Field = Value;                               \
    Update();                                    \
  }
#define RK_STORE_AND_UPDATE_ON_CHANGE(Setter, Field, Type) \
  void TRastekMView::Setter(Type Value) {                  \
    if (Field == Value) return;                            \
    Field = Value;                                         \
    Update();                                              \
  }

RK_STORE_AND_UPDATE(SetHorizBorder, HorizBorder, std::int32_t)
RK_STORE_AND_UPDATE(SetVertBorder, VertBorder, std::int32_t)
RK_STORE_AND_UPDATE(SetBottomGap, BottomGap, std::int32_t)
RK_STORE_AND_UPDATE(SetUpperGap, UpperGap, std::int32_t)
RK_STORE_AND_UPDATE(SetGridWidth, GridWidth, std::int32_t)
RK_STORE_AND_UPDATE(SetSelectionWidth, SelectionWidth, std::int32_t)
RK_STORE_AND_UPDATE(SetSelectionColor, SelectionColor, TColor)
RK_STORE_AND_UPDATE(SetVisibleSelection, VisibleSelection, bool)
RK_STORE_AND_UPDATE(SetRemoveCorrupted, RemoveCorrupted, bool)
RK_STORE_AND_UPDATE(SetDrawImageBackground, DrawImageBackground, bool)
RK_STORE_AND_UPDATE_ON_CHANGE(SetStyle, Style, TRKMStyle)
RK_STORE_AND_UPDATE_ON_CHANGE(SetSelectionStyle, SelectionStyle, TRKSStyle)
RK_STORE_AND_UPDATE_ON_CHANGE(SetEnableMultiSelect, EnableMultiSelect, bool)
RK_STORE_AND_UPDATE_ON_CHANGE(SetThumbnailsBorderWidth, ThumbnailsBorderWidth, std::int32_t)
RK_STORE_AND_UPDATE_ON_CHANGE(SetThumbnailsBorderColor, ThumbnailsBorderColor, TColor)
RK_STORE_AND_UPDATE_ON_CHANGE(SetWallPaperStyle, WallPaperStyle, TRKWallPaperStyle)

#undef RK_STORE_AND_UPDATE
#undef RK_STORE_AND_UPDATE_ON_CHANGE

void TRastekMView::SetWallPaper(TBitmap* Graphic) {
  TBitmap* own = WallPaper.Bitmap();
  if (Graphic == nullptr || Graphic->Empty()) {
    own->SetSize(0, 0);
  } else {
    own->SetPixelFormat(pf24bit);
    own->SetSize(Graphic->Width(), Graphic->Height());
    own->Canvas()->CopyRect(TRect{0, 0, Graphic->Width(), Graphic->Height()}, *Graphic->Canvas(),
                            TRect{0, 0, Graphic->Width(), Graphic->Height()});
  }
  Update();
}
