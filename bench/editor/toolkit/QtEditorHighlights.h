#pragma once
// The peer of the memo's highlighting and wrapping: the toolkit's code editor with its C++
// lexer and word wrap, given the same text.

#include <string>

#include "bench/editor/HighlightTimes.h"

HighlightTimes HighlightScintilla(const std::string& text);

// The toolkit's application, which measuring fonts needs (in the program its application
// object is there from the start).
void StartToolkit();
