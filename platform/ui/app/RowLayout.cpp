#include "platform/ui/app/RowLayout.h"

#include <algorithm>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/StdCtrls.h"

namespace {

constexpr int kColumnGap = 6;
constexpr int kRowGap = 4;
// A group box's frame on each side and below its rows; a group's title stands as far in from
// each side of its frame.
constexpr int kGroupMargin = 8;
// Below a page's lowest row, and below the page control.
constexpr int kPageBottomMargin = 8;
constexpr int kFormBottomMargin = 8;

int CellWidth(const TRowCell& Cell) { return Cell.Width > 0 ? Cell.Width : Cell.Control->PreferredWidth(); }

int CellHeight(const TRowCell& Cell) { return Cell.Height > 0 ? Cell.Height : Cell.Control->PreferredHeight(); }

// The rows without their hidden cells, and without rows left empty.
TRowTable ShownRows(const TRowTable& Rows) {
  TRowTable shown;
  for (const auto& row : Rows) {
    std::vector<TRowCell> cells;
    for (const TRowCell& cell : row) {
      if (cell.Control->Visible()) cells.push_back(cell);
    }
    if (!cells.empty()) shown.push_back(std::move(cells));
  }
  return shown;
}

// The width of each column: its widest cell, filling cells counted or left out.
std::vector<int> ColumnWidths(const TRowTable& Rows, bool CountFilling) {
  std::vector<int> columns;
  for (const auto& row : Rows) {
    if (columns.size() < row.size()) columns.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (CountFilling || row[c].Width != kFillWidth) columns[c] = std::max(columns[c], CellWidth(row[c]));
    }
  }
  return columns;
}

// Places the rows from Top within [Left, Left + Width); returns the bottom of the last row.
int LayOutTable(const TRowTable& AllRows, int Left, int Top, int Width) {
  const TRowTable Rows = ShownRows(AllRows);
  const std::vector<int> columns = ColumnWidths(Rows, false);
  const int right = Left + Width;
  int y = Top;
  for (const auto& row : Rows) {
    int height = 0;
    for (const TRowCell& cell : row) height = std::max(height, CellHeight(cell));
    int x = Left;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const TRowCell& cell = row[c];
      // A filling cell leaves the cells after it their own widths.
      int after = 0;
      for (std::size_t d = c + 1; d < row.size(); ++d) after += CellWidth(row[d]) + kColumnGap;
      const int wanted = cell.Width == kFillWidth ? right - x - after : CellWidth(cell);
      const int cellHeight = CellHeight(cell);
      cell.Control->SetBounds(x, y + (height - cellHeight) / 2, std::clamp(wanted, 0, std::max(right - x, 0)),
                              cellHeight);
      x += (cell.Width == kFillWidth ? wanted : columns[c]) + kColumnGap;
    }
    y += height + kRowGap;
  }
  return Rows.empty() ? Top : y - kRowGap;
}

// The width of the columns side by side, with their gaps.
int SumOfColumns(const TRowTable& Rows, bool CountFilling) {
  const std::vector<int> columns = ColumnWidths(ShownRows(Rows), CountFilling);
  int width = 0;
  for (const int column : columns) width += column;
  return columns.empty() ? 0 : width + kColumnGap * static_cast<int>(columns.size() - 1);
}

// What a column's blocks cannot do without: their cells side by side, a filling cell given no
// room of its own, and a group's frame around its rows and its whole title.
int LeastColumnWidth(const TRowColumn& Column) {
  int width = 0;
  for (const TRowBlock& block : Column.Blocks) {
    if (!block.Group) {
      width = std::max(width, SumOfColumns(block.Rows, false));
    } else if (block.Group->Visible()) {
      width = std::max({width, SumOfColumns(block.Rows, false) + 2 * kGroupMargin,
                        GroupTitleWidth(*block.Group, block.Group->Caption())});
    }
  }
  return width;
}

struct PlacedColumn {
  int Left;
  int Width;
};

// Each column at its designed place and width, or wider where its rows need more; a column
// designed right of one that grows moves right with it. A filling column reaches Right.
std::vector<PlacedColumn> PlaceColumns(const TPageRows& Page, int Right) {
  std::vector<int> growth;
  for (const TRowColumn& column : Page) {
    growth.push_back(column.Width == kFillWidth ? 0 : std::max(0, LeastColumnWidth(column) - column.Width));
  }
  std::vector<PlacedColumn> placed;
  for (const TRowColumn& column : Page) {
    int left = column.Left;
    for (std::size_t other = 0; other < Page.size(); ++other) {
      if (Page[other].Left < column.Left) left += growth[other];
    }
    const int width = column.Width == kFillWidth ? Right - left : column.Width + growth[placed.size()];
    placed.push_back({left, width});
  }
  return placed;
}

int LayOutBlock(const TRowBlock& Block, int Left, int Top, int Width) {
  if (!Block.Group) return LayOutTable(Block.Rows, Left, Top, Width);
  const int bottom = LayOutTable(Block.Rows, kGroupMargin, GroupContentTop(*Block.Group), Width - 2 * kGroupMargin);
  Block.Group->SetBounds(Left, Top, Width, bottom + kGroupMargin);
  return Top + bottom + kGroupMargin;
}

}  // namespace

int GroupTitleWidth(const TGroupBox& Group, const AnsiString& Title) {
  return Group.TextWidth(Title) + 2 * kGroupMargin;
}

int GroupContentTop(const TGroupBox& Group) { return Group.LineHeight() + kRowGap; }

int RowsWidth(const TRowTable& Rows) { return SumOfColumns(Rows, true); }

int PageRight(const TPageRows& Page) {
  // Placed against no right edge at all, a filling column is as wide as its rows need.
  const std::vector<PlacedColumn> placed = PlaceColumns(Page, 0);
  int right = 0;
  for (std::size_t c = 0; c < Page.size(); ++c) {
    const int width = Page[c].Width == kFillWidth ? LeastColumnWidth(Page[c]) : placed[c].Width;
    right = std::max(right, placed[c].Left + width);
  }
  return right;
}

void FitToCaption(TControl& Control) {
  Control.SetBounds(Control.Left(), Control.Top(), Control.PreferredWidth(), Control.PreferredHeight());
}

TLabel* NewCaption(TWinControl* Parent, const char* Text) {
  auto* label = MakeOn<TLabel>(Parent);
  label->SetCaption(Text);
  return label;
}

TGroupBox* NewGroup(TWinControl* Parent, const char* Text) {
  auto* group = MakeOn<TGroupBox>(Parent);
  group->SetCaption(Text);
  return group;
}

int LayOutPage(const TPageRows& Page, int Top, int Right) {
  const std::vector<PlacedColumn> placed = PlaceColumns(Page, Right);
  int lowest = Top;
  for (std::size_t c = 0; c < Page.size(); ++c) {
    int y = Top;
    for (const TRowBlock& block : Page[c].Blocks) {
      if (block.Group && !block.Group->Visible()) continue;
      y = LayOutBlock(block, placed[c].Left, y, placed[c].Width) + kRowGap;
    }
    lowest = std::max(lowest, y - kRowGap);
  }
  return lowest;
}

void FitPagesWidth(TForm& Form, TPageControl& Pages, int Designed, int PageWidth) {
  const int frame = Pages.Width() - Pages.PageWidth();
  Pages.SetBounds(Pages.Left(), Pages.Top(), std::max(Designed, PageWidth + frame), Pages.Height());
  // Without a menu the form's size is its client area's (see FitPagesAndForm).
  const int right = Pages.Left() + Pages.Width() + kPageMargin;
  if (right > Form.Width()) Form.SetClientSize(right, Form.Height());
}

void FitPagesAndForm(TForm& Form, TPageControl& Pages, int Designed, int Lowest) {
  const int frame = Pages.Height() - Pages.PageHeight();
  Pages.SetBounds(Pages.Left(), Pages.Top(), Pages.Width(), std::max(Designed, Lowest + kPageBottomMargin + frame));
  // The client area is sized only once the form shows; the form itself, without a menu, has
  // that size already.
  Form.SetClientSize(Form.Width(), Pages.Top() + Pages.Height() + kFormBottomMargin);
}

void FitButtonColumn(TForm& Form, const std::vector<TControl*>& Buttons, int Designed) {
  int width = Designed;
  for (const TControl* button : Buttons) width = std::max(width, button->PreferredWidth());
  int right = 0;
  for (TControl* button : Buttons) {
    button->SetBounds(button->Left(), button->Top(), width, button->Height());
    right = std::max(right, button->Left() + width);
  }
  // Without a menu the form's size is its client area's (see FitPagesAndForm).
  if (right + kPageMargin > Form.Width()) Form.SetClientSize(right + kPageMargin, Form.Height());
}
