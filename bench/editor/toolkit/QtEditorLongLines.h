#pragma once
// The peers of the long-line benchmark: the toolkit's code editor and its plain-text editor,
// each shown offscreen at the memo's size and driven by key events that carry their text.

#include <string>

#include "bench/editor/LongLines.h"

class QWidget;

// Key events as the toolkit delivers them, a press carrying its text and the release: one
// typed letter, and Ctrl+End. Repaint paints the widget at once.
void TypeLetter(QWidget& target, char letter);
void PressCtrlEnd(QWidget& target);
void Repaint(QWidget& target);

// Keystrokes in the middle of the text in the file (one line, no wrap), each repainted.
LongLineTimes ScintillaKeystrokes(const std::string& path);
LongLineTimes PlainTextKeystrokes(const std::string& path);
// Ctrl+End from the start of the text in the file (one line, no wrap), repainted.
LongLineTimes ScintillaCtrlEnd(const std::string& path);
LongLineTimes PlainTextCtrlEnd(const std::string& path);
// The file read, set with word wrap on, and painted once.
LongLineTimes ScintillaWrapLoad(const std::string& path);
LongLineTimes PlainTextWrapLoad(const std::string& path);
