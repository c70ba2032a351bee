/*
 * Folds text to upper case in place without changing its length, so offsets into the folded text
 * still fit the original. A 256-entry table, built through Unicode on first use, serves both
 * lxCharUpper and lxuAnsi folding. Other folding touches only a to z, unless a user procedure is
 * installed and lxuUserDefined asks for it.
 */
#include "editor/keywords/CaseFolding.h"

#include <array>

#include "platform/rtl/text/CodePage.h"

TlxUpperCaseProc UserUpperCaseProc = nullptr;

namespace {

char32_t UnicodeUpper(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;  // а..я
  // This row lies 0x50 above its capitals: 0x0451 becomes 0x0401.
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;  // ѐ..џ
  if (cp == 0x0491) return 0x0490;                     // ґ
  return cp;
}

// Upper-case byte of every code-page byte, from the code page's Unicode letters: a letter
// folds only to a capital the code page also holds.
std::array<char, 256> MakeAnsiUpperTable() {
  std::array<char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const int upper = codepage_detail::AnsiByteOf(
        UnicodeUpper(codepage_detail::UnicodeOfAnsiByte(static_cast<unsigned char>(b))));
    // A negative result means the code page lacks that capital, so the byte stays itself.
    table[static_cast<std::size_t>(b)] = static_cast<char>(upper < 0 ? b : upper);
  }
  return table;
}

const std::array<char, 256>& AnsiUpperTable() {
  static const std::array<char, 256> table = MakeAnsiUpperTable();
  return table;
}

}  // namespace

char lxCharUpper(char c) { return AnsiUpperTable()[static_cast<unsigned char>(c)]; }

void lxFoldText(std::string& text, TlxUpperCase type) {
  if (type == lxuUserDefined && UserUpperCaseProc != nullptr) {
    // Only the pointer is passed, so the string keeps its size whatever the procedure writes.
    UserUpperCaseProc(text.data());
    return;
  }
  if (type == lxuAnsi) {
    const auto& table = AnsiUpperTable();
    for (char& c : text) c = table[static_cast<unsigned char>(c)];
    return;
  }
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
}

std::string lxFolded(std::string text, TlxUpperCase type) {
  lxFoldText(text, type);
  return text;
}
