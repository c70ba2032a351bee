#pragma once
// Cursor ids: the stock mouse cursors a control can show.

using TCursor = int;
constexpr TCursor crDefault = 0;  // the cursor of the control's parent
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

class TBitmap;
struct TPoint;

// Makes the id show the picture of a pf32bit bitmap (transparent where its alpha is 0),
// with the hot spot at (hotX, hotY); an earlier picture of the id is replaced. Controls
// showing the id take the new picture the next time their cursor is set.
void SetScreenCursor(TCursor id, TBitmap& image, int hotX, int hotY);
bool HasScreenCursor(TCursor id);

// The mouse pointer's position in screen coordinates; SetCursorPos moves it.
bool GetCursorPos(TPoint* point);
bool SetCursorPos(int x, int y);
