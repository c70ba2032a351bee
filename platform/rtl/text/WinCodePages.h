#pragma once
// The Windows code pages of 8-bit texts in languages other than the system's own
// Windows-1251: 1250 (Central European), 1252 (Western European) and 1253 (Greek).
// 1251 is accepted too, so that a text and its code page can travel together.

#include <string>
#include <string_view>

constexpr int CP_CENTRAL_EUROPEAN = 1250;
constexpr int CP_CYRILLIC = 1251;
constexpr int CP_WESTERN = 1252;
constexpr int CP_GREEK = 1253;

// Bytes the code page leaves unassigned decode to U+FFFD. Another code page raises
// Exception.
std::u16string CodePageToUtf16(int codePage, std::string_view bytes);
// Characters the code page lacks become '?'.
std::string Utf16ToCodePage(int codePage, std::u16string_view text);
