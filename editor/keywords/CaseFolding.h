#pragma once
// Case folding of the editor's Windows-1251 texts, shared by the keyword lists, the
// highlighting and text search so that all three agree on what "the same word" means.

#include <string>

enum TlxUpperCase : unsigned char { lxuAscii, lxuAnsi, lxuUserDefined };

// Folds a NUL-terminated text in place; the application may install one for lxuUserDefined.
using TlxUpperCaseProc = void (*)(char* text);
extern TlxUpperCaseProc UserUpperCaseProc;

// The system's upper-casing of one code-page character (Cyrillic letters included).
char lxCharUpper(char c);

// Folds text in place by the given rule; lxuUserDefined without a procedure folds as lxuAscii.
void lxFoldText(std::string& text, TlxUpperCase type);
std::string lxFolded(std::string text, TlxUpperCase type);
