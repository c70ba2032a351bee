#pragma once
// The peers of the memo's load: two text widgets of the toolkit, given the same bytes.

#include <string>

#include "bench/editor/LoadMeasure.h"

Measure LoadScintilla(const std::string& path);
Measure LoadPlainTextEdit(const std::string& path);
