#pragma once
// Dialog pages described as tables of rows. The cells of a row go left to right, the cells of
// one column line up from row to row, a row is as high as its tallest cell, and no cell is
// placed beyond the area it is given. Sizes come from the controls' own fonts, so one table
// fits at any font size and in any language, once laid out again after a change of either.

#include <vector>

#include "platform/ui/controls/Controls.h"

class TForm;
class TGroupBox;
class TLabel;
class TPageControl;

// Room around a page's rows.
constexpr int kPageMargin = 8;

// A control on its parent, placed later by a table.
template <class Control>
Control* MakeOn(TWinControl* Parent) {
  auto* control = new Control(Parent);
  control->SetParent(Parent);
  return control;
}
TLabel* NewCaption(TWinControl* Parent, const char* Text);
TGroupBox* NewGroup(TWinControl* Parent, const char* Text);

// Width of a cell: a number of pixels, or one of these.
constexpr int kTextWidth = 0;   // as wide as its caption needs
constexpr int kFillWidth = -1;  // what the row leaves to the right edge of its area

struct TRowCell {
  TControl* Control = nullptr;
  int Width = kTextWidth;
  // 0: the control's own height for its font.
  int Height = 0;
};

using TRowTable = std::vector<std::vector<TRowCell>>;

// Rows laid out on their parent, or inside a group box that is sized around them.
struct TRowBlock {
  TRowTable Rows;
  TGroupBox* Group = nullptr;
};

// Blocks stacked from the top of a column of the page.
struct TRowColumn {
  int Left = 0;
  // Or kFillWidth: to the page's right edge.
  int Width = 0;
  std::vector<TRowBlock> Blocks;
};

using TPageRows = std::vector<TRowColumn>;

// The width a group box needs to show Title whole, the title clear of its frame's corners.
int GroupTitleWidth(const TGroupBox& Group, const AnsiString& Title);

// Where a group box's content may start: below its title, however tall its font makes it.
int GroupContentTop(const TGroupBox& Group);

// The width the rows' columns need side by side, a filling cell counted at its own width.
int RowsWidth(const TRowTable& Rows);

// The right edge a page's columns need: each at its designed place and width, or wider where
// its cells (a filling one given no room of its own) or a group's title need more, a column
// right of a grown one moved right with it.
int PageRight(const TPageRows& Page);

// Lays out every column, starting at Top, as PageRight places them, a filling column up to
// Right; returns the bottom of the lowest block.
int LayOutPage(const TPageRows& Page, int Top, int Right);

// The page control takes its designed width, or more when its pages need to be PageWidth
// wide; the form widens to hold it.
void FitPagesWidth(TForm& Form, TPageControl& Pages, int Designed, int PageWidth);

// The page control takes its designed height, or more when the lowest row of its pages
// (Lowest, in a page's coordinates) needs it; the form ends below it.
void FitPagesAndForm(TForm& Form, TPageControl& Pages, int Designed, int Lowest);

// Sizes a control to what its caption needs in its font, where it stands.
void FitToCaption(TControl& Control);

// A column of buttons, all as wide as the widest caption needs and never narrower than
// Designed; the form widens when the column would pass its right edge.
void FitButtonColumn(TForm& Form, const std::vector<TControl*>& Buttons, int Designed);
