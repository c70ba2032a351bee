#pragma once
// The peers of the memo as a user meets them: the toolkit's code editor and its plain-text
// editor, each shown at the memo's size with the file's text (8-bit, as the memo reads it).

#include "bench/editor/ShownEditor.h"

std::unique_ptr<ShownEditor> OpenScintilla(const std::string& path, bool wrap);
std::unique_ptr<ShownEditor> OpenPlainTextEdit(const std::string& path, bool wrap);
