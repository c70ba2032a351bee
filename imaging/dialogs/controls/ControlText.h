#pragma once
// Text of the dialogs' small controls: the font's height in pixels, and text written a
// quarter turn from upright, as a font with an escapement of 900 or -900 writes it.

#include <string_view>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Font.h"

// The character height in pixels of a font of Size points on the 96-dpi screen, negative as
// the framework's Height gives it (the cell's internal leading excluded).
int FontHeight(const TFont& font);

enum class TextTurn { CounterClockwise, Clockwise };

// Writes text in the canvas's font, without background, turned about (x, y): the point that
// upright text would have as its top-left corner. Counter-clockwise text runs upward from
// (x, y) and stands to the right of it; clockwise text runs downward and stands to its left.
void TextOutTurned(TCanvas& canvas, int x, int y, std::string_view text, TextTurn turn);
