#pragma once
// In-band style codes: five control characters stored in the text toggle bold, italic,
// underline, highlight and the alternate font from where they stand. They are interpreted
// only while the store's StaticFormat flag is set; otherwise they are ordinary characters.

#include <cstdint>
#include <string>
#include <string_view>

// TLexmFontStyles: one byte. Bits 0..3 follow the platform's font styles.
using TLexmFontStyles = std::uint8_t;
constexpr TLexmFontStyles lxfsBold = 0x01;
constexpr TLexmFontStyles lxfsItalic = 0x02;
constexpr TLexmFontStyles lxfsUnderline = 0x04;
constexpr TLexmFontStyles lxfsStrikeOut = 0x08;
constexpr TLexmFontStyles lxfsHighlight = 0x10;  // colours only; the font is unchanged
constexpr TLexmFontStyles lxfsAltFont = 0x20;
constexpr TLexmFontStyles lxfsSpecUnderline = 0x80;  // effective styles only: a wavy line

constexpr char kCodeItalic = 1;
constexpr char kCodeBold = 2;
constexpr char kCodeHighlight = 3;
constexpr char kCodeAltFont = 4;
constexpr char kCodeUnderline = 21;

constexpr bool IsStyleCode(unsigned char c) { return (c >= 1 && c <= 4) || c == 21; }

// Toggles the bit of code in style; any other character leaves it as it is.
TLexmFontStyles XORStyleCode(TLexmFontStyles style, unsigned char code);
std::string StripCodes(std::string_view text);

// The style a run is drawn in, from the codes toggled since the line start and the style
// byte of the attribute in force. Strike-out with highlight in an attribute means the wavy
// underline.
TLexmFontStyles AttrToExtFontStyles(TLexmFontStyles codeStyle, std::uint8_t dynStyle, TLexmFontStyles fontStyle);
