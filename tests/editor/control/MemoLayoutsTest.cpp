// Typing on the keyboard layouts the program meets: every character key of the main block,
// plain, with Shift and with AltGr, as Qt on X11 delivers it (key, X keycode as the native
// scan code, modifiers, text), into a memo whose font character set matches the layout; and
// shortcuts, which act without typing.
//
// What each key types is what the layouts of xkeyboard-config give it, read with
// libxkbcommon (the library Qt reads them with) for the evdev rules and a pc105 keyboard;
// dead keys type nothing. The bytes expected are Python's encoding of those characters in
// the layout's code page, "?" for one the code page lacks (str.encode(codec, "replace")).
// The US rows are also what Qt delivered from an X server (Xvfb, keys sent with XTEST).

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "MemoFixture.h"
#include "platform/ui/app/Forms.h"
#include "tests/support/KeyDriver.h"

namespace {

// Types whole keyboard layouts into a memo from tables and compares the resulting bytes with the
// expected ones. A layout case joins a character set, a shift level, the keys and the bytes they
// should give; the level is turned into one or more modifier sets, and the keys are typed once for
// each set. The character set has to be chosen before typing, since it decides how a character
// becomes a byte. Keys and bytes must stay in the same order, because the text is compared as a
// whole. The later tests cover dead keys, input methods, shortcuts and key handlers.
struct KeyRow {
  // Names a place on the keyboard, whatever the layout: 24 types "q" in the US rows and "й" in the
  // Russian ones. X keycodes are the evdev codes plus 8, so the space bar, 57 in evdev, is 65
  // here.
  quint32 scanCode;
  // Qt's key code. For a letter it is the capital even without Shift: 0x51 stands beside both "q"
  // and "Q". Values such as 0x1001252 are Qt's dead keys.
  int key;
  // Zero-terminated UTF-16. It is empty for a dead key, which therefore has no byte in the
  // expected text.
  const char16_t* text;
};

// The characters of a level are already written out in the key rows, so a level only chooses which
// modifiers are sent with them.
enum Level { kPlain, kShift, kAltGr, kShiftAltGr };

struct LayoutCase {
  const char* name;
  // Must match the code page in which bytes is written. The Polish plain rows reuse the US keys
  // and bytes, and differ from the US case in this field alone.
  TFontCharset charset;
  Level level;
  std::vector<KeyRow> keys;
  // One byte for each key that types, in the order of keys. The view points into a string literal,
  // so it stays valid for the whole run.
  std::string_view bytes;
};

// How Qt reports a level. AltGr comes as no modifier of its own (the group switch at most)
// from X11, and as Ctrl+Alt from window systems that take it for those: each must type.
std::vector<Qt::KeyboardModifiers> ModifiersOf(Level level) {
  // Shift is sent for both shifted levels and is the base for the sets built below.
  const Qt::KeyboardModifiers shift = level == kShift || level == kShiftAltGr ? Qt::ShiftModifier : Qt::NoModifier;
  // These two levels have a single form: no modifier for kPlain, Shift alone for kShift.
  if (level == kPlain || level == kShift) return {shift};
  // In the first form nothing but the text tells the key from a plain or shifted one. For
  // kShiftAltGr the sets are Shift, Shift with the group switch, and Shift with Ctrl and Alt. The
  // last is the delicate one, since Ctrl otherwise marks a shortcut that types nothing.
  return {shift, shift | Qt::GroupSwitchModifier, shift | Qt::ControlModifier | Qt::AltModifier};
}

// The US layout, which the Polish programmers' one also types without AltGr.
const std::vector<KeyRow> kUsKeys = {
    {49, 0x60, u"`"}, {10, 0x31, u"1"}, {11, 0x32, u"2"}, {12, 0x33, u"3"}, {13, 0x34, u"4"}, {14, 0x35, u"5"},
    {15, 0x36, u"6"}, {16, 0x37, u"7"}, {17, 0x38, u"8"}, {18, 0x39, u"9"}, {19, 0x30, u"0"}, {20, 0x2D, u"-"},
    {21, 0x3D, u"="}, {24, 0x51, u"q"}, {25, 0x57, u"w"}, {26, 0x45, u"e"}, {27, 0x52, u"r"}, {28, 0x54, u"t"},
    {29, 0x59, u"y"}, {30, 0x55, u"u"}, {31, 0x49, u"i"}, {32, 0x4F, u"o"}, {33, 0x50, u"p"}, {34, 0x5B, u"["},
    {35, 0x5D, u"]"}, {38, 0x41, u"a"}, {39, 0x53, u"s"}, {40, 0x44, u"d"}, {41, 0x46, u"f"}, {42, 0x47, u"g"},
    {43, 0x48, u"h"}, {44, 0x4A, u"j"}, {45, 0x4B, u"k"}, {46, 0x4C, u"l"}, {47, 0x3B, u";"}, {48, 0x27, u"'"},
    {51, 0x5C, u"\\"}, {52, 0x5A, u"z"}, {53, 0x58, u"x"}, {54, 0x43, u"c"}, {55, 0x56, u"v"}, {56, 0x42, u"b"},
    {57, 0x4E, u"n"}, {58, 0x4D, u"m"}, {59, 0x2C, u","}, {60, 0x2E, u"."}, {61, 0x2F, u"/"}, {94, 0x3C, u"<"},
    {65, 0x20, u" "},
};
// Follows the order of kUsKeys, 49 keys and 49 bytes. The "<" before the space comes from key 94,
// the extra key of a 105-key board.
constexpr std::string_view kUsBytes = "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./< ";
// Shift changes the key code of digits and signs as well as their text, 0x31 to 0x21 for key 10,
// while letters keep their code and change only the text.
const std::vector<KeyRow> kUsShiftKeys = {
    {49, 0x7E, u"~"}, {10, 0x21, u"!"}, {11, 0x40, u"@"}, {12, 0x23, u"#"}, {13, 0x24, u"$"}, {14, 0x25, u"%"},
    {15, 0x5E, u"^"}, {16, 0x26, u"&"}, {17, 0x2A, u"*"}, {18, 0x28, u"("}, {19, 0x29, u")"}, {20, 0x5F, u"_"},
    {21, 0x2B, u"+"}, {24, 0x51, u"Q"}, {25, 0x57, u"W"}, {26, 0x45, u"E"}, {27, 0x52, u"R"}, {28, 0x54, u"T"},
    {29, 0x59, u"Y"}, {30, 0x55, u"U"}, {31, 0x49, u"I"}, {32, 0x4F, u"O"}, {33, 0x50, u"P"}, {34, 0x7B, u"{"},
    {35, 0x7D, u"}"}, {38, 0x41, u"A"}, {39, 0x53, u"S"}, {40, 0x44, u"D"}, {41, 0x46, u"F"}, {42, 0x47, u"G"},
    {43, 0x48, u"H"}, {44, 0x4A, u"J"}, {45, 0x4B, u"K"}, {46, 0x4C, u"L"}, {47, 0x3A, u":"}, {48, 0x22, u"\""},
    {51, 0x7C, u"|"}, {52, 0x5A, u"Z"}, {53, 0x58, u"X"}, {54, 0x43, u"C"}, {55, 0x56, u"V"}, {56, 0x42, u"B"},
    {57, 0x4E, u"N"}, {58, 0x4D, u"M"}, {59, 0x3C, u"<"}, {60, 0x3E, u">"}, {61, 0x3F, u"?"}, {94, 0x3E, u">"},
    {65, 0x20, u" "},
};
// The ">" appears twice, from key 60 and from the extra key 94.
constexpr std::string_view kUsShiftBytes = "~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"|ZXCVBNM<>?> ";

// Defined after the US tables because it copies their vectors while being initialised; placed
// above them, it would copy vectors not yet built. A dead key is skipped in the bytes: in "German
// AltGr", key 20 gives the backslash, key 21 nothing and key 24 the "@" that follows directly. A
// character outside the code page still counts as one "?", like the first key of that case. Where
// a hex digit follows a \x escape, as in "Russian", the literal is split, or the digit would join
// the escape.
const LayoutCase kLayouts[] = {
    {"US", ANSI_CHARSET, kPlain, kUsKeys, kUsBytes},
    {"US Shift", ANSI_CHARSET, kShift, kUsShiftKeys, kUsShiftBytes},
    {"Russian", RUSSIAN_CHARSET, kPlain,
     {
         {49, 0x401, u"ё"}, {10, 0x31, u"1"}, {11, 0x32, u"2"}, {12, 0x33, u"3"}, {13, 0x34, u"4"}, {14, 0x35, u"5"},
         {15, 0x36, u"6"}, {16, 0x37, u"7"}, {17, 0x38, u"8"}, {18, 0x39, u"9"}, {19, 0x30, u"0"}, {20, 0x2D, u"-"},
         {21, 0x3D, u"="}, {24, 0x419, u"й"}, {25, 0x426, u"ц"}, {26, 0x423, u"у"}, {27, 0x41A, u"к"},
         {28, 0x415, u"е"}, {29, 0x41D, u"н"}, {30, 0x413, u"г"}, {31, 0x428, u"ш"}, {32, 0x429, u"щ"},
         {33, 0x417, u"з"}, {34, 0x425, u"х"}, {35, 0x42A, u"ъ"}, {38, 0x424, u"ф"}, {39, 0x42B, u"ы"},
         {40, 0x412, u"в"}, {41, 0x410, u"а"}, {42, 0x41F, u"п"}, {43, 0x420, u"р"}, {44, 0x41E, u"о"},
         {45, 0x41B, u"л"}, {46, 0x414, u"д"}, {47, 0x416, u"ж"}, {48, 0x42D, u"э"}, {51, 0x5C, u"\\"},
         {52, 0x42F, u"я"}, {53, 0x427, u"ч"}, {54, 0x421, u"с"}, {55, 0x41C, u"м"}, {56, 0x418, u"и"},
         {57, 0x422, u"т"}, {58, 0x42C, u"ь"}, {59, 0x411, u"б"}, {60, 0x42E, u"ю"}, {61, 0x2E, u"."},
         {94, 0x2F, u"/"}, {65, 0x20, u" "},
     },
     "\xB8" "1234567890-=\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5\xFA\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD\\\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE./ "},
    {"Russian Shift", RUSSIAN_CHARSET, kShift,
     {
         {49, 0x401, u"Ё"}, {10, 0x21, u"!"}, {11, 0x22, u"\""}, {12, 0x2116, u"№"}, {13, 0x3B, u";"},
         {14, 0x25, u"%"}, {15, 0x3A, u":"}, {16, 0x3F, u"?"}, {17, 0x2A, u"*"}, {18, 0x28, u"("}, {19, 0x29, u")"},
         {20, 0x5F, u"_"}, {21, 0x2B, u"+"}, {24, 0x419, u"Й"}, {25, 0x426, u"Ц"}, {26, 0x423, u"У"},
         {27, 0x41A, u"К"}, {28, 0x415, u"Е"}, {29, 0x41D, u"Н"}, {30, 0x413, u"Г"}, {31, 0x428, u"Ш"},
         {32, 0x429, u"Щ"}, {33, 0x417, u"З"}, {34, 0x425, u"Х"}, {35, 0x42A, u"Ъ"}, {38, 0x424, u"Ф"},
         {39, 0x42B, u"Ы"}, {40, 0x412, u"В"}, {41, 0x410, u"А"}, {42, 0x41F, u"П"}, {43, 0x420, u"Р"},
         {44, 0x41E, u"О"}, {45, 0x41B, u"Л"}, {46, 0x414, u"Д"}, {47, 0x416, u"Ж"}, {48, 0x42D, u"Э"},
         {51, 0x2F, u"/"}, {52, 0x42F, u"Я"}, {53, 0x427, u"Ч"}, {54, 0x421, u"С"}, {55, 0x41C, u"М"},
         {56, 0x418, u"И"}, {57, 0x422, u"Т"}, {58, 0x42C, u"Ь"}, {59, 0x411, u"Б"}, {60, 0x42E, u"Ю"},
         {61, 0x2C, u","}, {94, 0x7C, u"|"}, {65, 0x20, u" "},
     },
     "\xA8!\"\xB9;%:?*()_+\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xD4\xDB\xC2\xC0\xCF\xD0\xCE\xCB\xC4\xC6\xDD/\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE,| "},
    {"German", ANSI_CHARSET, kPlain,
     {
         {49, 0x1001252, u""}, {10, 0x31, u"1"}, {11, 0x32, u"2"}, {12, 0x33, u"3"}, {13, 0x34, u"4"},
         {14, 0x35, u"5"}, {15, 0x36, u"6"}, {16, 0x37, u"7"}, {17, 0x38, u"8"}, {18, 0x39, u"9"}, {19, 0x30, u"0"},
         {20, 0xDF, u"ß"}, {21, 0x1001251, u""}, {24, 0x51, u"q"}, {25, 0x57, u"w"}, {26, 0x45, u"e"},
         {27, 0x52, u"r"}, {28, 0x54, u"t"}, {29, 0x5A, u"z"}, {30, 0x55, u"u"}, {31, 0x49, u"i"}, {32, 0x4F, u"o"},
         {33, 0x50, u"p"}, {34, 0xDC, u"ü"}, {35, 0x2B, u"+"}, {38, 0x41, u"a"}, {39, 0x53, u"s"}, {40, 0x44, u"d"},
         {41, 0x46, u"f"}, {42, 0x47, u"g"}, {43, 0x48, u"h"}, {44, 0x4A, u"j"}, {45, 0x4B, u"k"}, {46, 0x4C, u"l"},
         {47, 0xD6, u"ö"}, {48, 0xC4, u"ä"}, {51, 0x23, u"#"}, {52, 0x59, u"y"}, {53, 0x58, u"x"}, {54, 0x43, u"c"},
         {55, 0x56, u"v"}, {56, 0x42, u"b"}, {57, 0x4E, u"n"}, {58, 0x4D, u"m"}, {59, 0x2C, u","}, {60, 0x2E, u"."},
         {61, 0x2D, u"-"}, {94, 0x3C, u"<"}, {65, 0x20, u" "},
     },
     "1234567890\xDFqwertzuiop\xFC+asdfghjkl\xF6\xE4#yxcvbnm,.-< "},
    {"German Shift", ANSI_CHARSET, kShift,
     {
         {49, 0xB0, u"°"}, {10, 0x21, u"!"}, {11, 0x22, u"\""}, {12, 0xA7, u"§"}, {13, 0x24, u"$"}, {14, 0x25, u"%"},
         {15, 0x26, u"&"}, {16, 0x2F, u"/"}, {17, 0x28, u"("}, {18, 0x29, u")"}, {19, 0x3D, u"="}, {20, 0x3F, u"?"},
         {21, 0x1001250, u""}, {24, 0x51, u"Q"}, {25, 0x57, u"W"}, {26, 0x45, u"E"}, {27, 0x52, u"R"},
         {28, 0x54, u"T"}, {29, 0x5A, u"Z"}, {30, 0x55, u"U"}, {31, 0x49, u"I"}, {32, 0x4F, u"O"}, {33, 0x50, u"P"},
         {34, 0xDC, u"Ü"}, {35, 0x2A, u"*"}, {38, 0x41, u"A"}, {39, 0x53, u"S"}, {40, 0x44, u"D"}, {41, 0x46, u"F"},
         {42, 0x47, u"G"}, {43, 0x48, u"H"}, {44, 0x4A, u"J"}, {45, 0x4B, u"K"}, {46, 0x4C, u"L"}, {47, 0xD6, u"Ö"},
         {48, 0xC4, u"Ä"}, {51, 0x27, u"'"}, {52, 0x59, u"Y"}, {53, 0x58, u"X"}, {54, 0x43, u"C"}, {55, 0x56, u"V"},
         {56, 0x42, u"B"}, {57, 0x4E, u"N"}, {58, 0x4D, u"M"}, {59, 0x3B, u";"}, {60, 0x3A, u":"}, {61, 0x5F, u"_"},
         {94, 0x3E, u">"}, {65, 0x20, u" "},
     },
     "\xB0!\"\xA7$%&/()=?QWERTZUIOP\xDC*ASDFGHJKL\xD6\xC4'YXCVBNM;:_> "},
    {"German AltGr", ANSI_CHARSET, kAltGr,
     {
         {49, 0x2032, u"′"}, {10, 0xB9, u"¹"}, {11, 0xB2, u"²"}, {12, 0xB3, u"³"}, {13, 0xBC, u"¼"},
         {14, 0xBD, u"½"}, {15, 0xAC, u"¬"}, {16, 0x7B, u"{"}, {17, 0x5B, u"["}, {18, 0x5D, u"]"}, {19, 0x7D, u"}"},
         {20, 0x5C, u"\\"}, {21, 0x100125B, u""}, {24, 0x40, u"@"}, {25, 0x53, u"ſ"}, {26, 0x20AC, u"€"},
         {27, 0xB6, u"¶"}, {28, 0x166, u"ŧ"}, {29, 0x2190, u"←"}, {30, 0x2193, u"↓"}, {31, 0x2192, u"→"},
         {32, 0xD8, u"ø"}, {33, 0xDE, u"þ"}, {34, 0x1001257, u""}, {35, 0x7E, u"~"}, {38, 0xC6, u"æ"},
         {39, 0x53, u"ſ"}, {40, 0xD0, u"ð"}, {41, 0x110, u"đ"}, {42, 0x14A, u"ŋ"}, {43, 0x126, u"ħ"},
         {44, 0x1001260, u""}, {45, 0x138, u"ĸ"}, {46, 0x141, u"ł"}, {47, 0x1001259, u""}, {48, 0x1001252, u""},
         {51, 0x2019, u"’"}, {52, 0xBB, u"»"}, {53, 0xAB, u"«"}, {54, 0xA2, u"¢"}, {55, 0x201E, u"„"},
         {56, 0x201C, u"“"}, {57, 0x201D, u"”"}, {58, 0x39C, u"µ"}, {59, 0xB7, u"·"}, {60, 0x2026, u"…"},
         {61, 0x2013, u"–"}, {94, 0x7C, u"|"}, {65, 0x20, u" "},
     },
     "?\xB9\xB2\xB3\xBC\xBD\xAC{[]}\\@?\x80\xB6????\xF8\xFE~\xE6?\xF0?????\x92\xBB\xAB\xA2\x84\x93\x94\xB5\xB7\x85\x96| "},
    {"German Shift+AltGr", ANSI_CHARSET, kShiftAltGr,
     {
         {49, 0x2033, u"″"}, {10, 0xA1, u"¡"}, {11, 0x215B, u"⅛"}, {12, 0xA3, u"£"}, {13, 0xA4, u"¤"},
         {14, 0x215C, u"⅜"}, {15, 0x215D, u"⅝"}, {16, 0x215E, u"⅞"}, {17, 0x2122, u"™"}, {18, 0xB1, u"±"},
         {19, 0xB0, u"°"}, {20, 0xBF, u"¿"}, {21, 0x100125C, u""}, {24, 0x3A9, u"Ω"}, {25, 0xA7, u"§"},
         {26, 0x20AC, u"€"}, {27, 0xAE, u"®"}, {28, 0x166, u"Ŧ"}, {29, 0xA5, u"¥"}, {30, 0x2191, u"↑"},
         {31, 0x49, u"ı"}, {32, 0xD8, u"Ø"}, {33, 0xDE, u"Þ"}, {34, 0x1001258, u""}, {35, 0xAF, u"¯"},
         {38, 0xC6, u"Æ"}, {39, 0x1E9E, u"ẞ"}, {40, 0xD0, u"Ð"}, {41, 0xAA, u"ª"}, {42, 0x14A, u"Ŋ"},
         {43, 0x126, u"Ħ"}, {44, 0x1001256, u""}, {45, 0x26, u"&"}, {46, 0x141, u"Ł"}, {47, 0x1001260, u""},
         {48, 0x100125A, u""}, {51, 0x1001255, u""}, {52, 0x203A, u"›"}, {53, 0x2039, u"‹"}, {54, 0xA9, u"©"},
         {55, 0x201A, u"‚"}, {56, 0x2018, u"‘"}, {57, 0x2019, u"’"}, {58, 0xBA, u"º"}, {59, 0xD7, u"×"},
         {60, 0xF7, u"÷"}, {61, 0x2014, u"—"}, {94, 0x1001268, u""}, {65, 0x20, u" "},
     },
     "?\xA1?\xA3\xA4???\x99\xB1\xB0\xBF?\xA7\x80\xAE?\xA5??\xD8\xDE\xAF\xC6?\xD0\xAA??&?\x9B\x8B\xA9\x82\x91\x92\xBA\xD7\xF7\x97 "},
    {"Polish", EASTEUROPE_CHARSET, kPlain, kUsKeys, kUsBytes},
    {"Polish Shift", EASTEUROPE_CHARSET, kShift, kUsShiftKeys, kUsShiftBytes},
    {"Polish AltGr", EASTEUROPE_CHARSET, kAltGr,
     {
         {49, 0xAC, u"¬"}, {10, 0x2260, u"≠"}, {11, 0xB2, u"²"}, {12, 0xB3, u"³"}, {13, 0xA2, u"¢"},
         {14, 0x20AC, u"€"}, {15, 0xBD, u"½"}, {16, 0xA7, u"§"}, {17, 0xB7, u"·"}, {18, 0xAB, u"«"},
         {19, 0xBB, u"»"}, {20, 0x2013, u"–"}, {21, 0x100125B, u""}, {24, 0x3A0, u"π"}, {25, 0x152, u"œ"},
         {26, 0x118, u"ę"}, {27, 0xA9, u"©"}, {28, 0xDF, u"ß"}, {29, 0x2190, u"←"}, {30, 0x2193, u"↓"},
         {31, 0x2192, u"→"}, {32, 0xD3, u"ó"}, {33, 0xDE, u"þ"}, {34, 0x1001257, u""}, {35, 0x1001253, u""},
         {38, 0x104, u"ą"}, {39, 0x15A, u"ś"}, {40, 0xD0, u"ð"}, {41, 0xC6, u"æ"}, {42, 0x14A, u"ŋ"},
         {43, 0x2019, u"’"}, {44, 0x18F, u"ə"}, {45, 0x2026, u"…"}, {46, 0x141, u"ł"}, {47, 0x1001251, u""},
         {48, 0x1001252, u""}, {51, 0x1001250, u""}, {52, 0x17B, u"ż"}, {53, 0x179, u"ź"}, {54, 0x106, u"ć"},
         {55, 0x201E, u"„"}, {56, 0x201D, u"”"}, {57, 0x143, u"ń"}, {58, 0x39C, u"µ"}, {59, 0x2264, u"≤"},
         {60, 0x2265, u"≥"}, {61, 0x1001260, u""}, {94, 0x7C, u"|"}, {65, 0xA0, u" "},
     },
     "\xAC????\x80?\xA7\xB7\xAB\xBB\x96??\xEA\xA9\xDF???\xF3?\xB9\x9C???\x92?\x85\xB3\xBF\x9F\xE6\x84\x94\xF1\xB5??|\xA0"},
    {"Polish Shift+AltGr", EASTEUROPE_CHARSET, kShiftAltGr,
     {
         {49, 0x2228, u"∨"}, {10, 0xA1, u"¡"}, {11, 0xBF, u"¿"}, {12, 0xA3, u"£"}, {13, 0xBC, u"¼"},
         {14, 0x2030, u"‰"}, {15, 0x2227, u"∧"}, {16, 0x2248, u"≈"}, {17, 0xBE, u"¾"}, {18, 0xB1, u"±"},
         {19, 0xB0, u"°"}, {20, 0x2014, u"—"}, {21, 0x100125C, u""}, {24, 0x3A9, u"Ω"}, {25, 0x152, u"Œ"},
         {26, 0x118, u"Ę"}, {27, 0xAE, u"®"}, {28, 0x2122, u"™"}, {29, 0xA5, u"¥"}, {30, 0x2191, u"↑"},
         {31, 0x2194, u"↔"}, {32, 0xD3, u"Ó"}, {33, 0xDE, u"Þ"}, {34, 0x1001258, u""}, {35, 0x1001254, u""},
         {38, 0x104, u"Ą"}, {39, 0x15A, u"Ś"}, {40, 0xD0, u"Ð"}, {41, 0xC6, u"Æ"}, {42, 0x14A, u"Ŋ"},
         {43, 0x2022, u"•"}, {44, 0x18F, u"Ə"}, {45, 0x1001263, u""}, {46, 0x141, u"Ł"}, {47, 0x1001259, u""},
         {48, 0x100125A, u""}, {51, 0x1001255, u""}, {52, 0x17B, u"Ż"}, {53, 0x179, u"Ź"}, {54, 0x106, u"Ć"},
         {55, 0x2018, u"‘"}, {56, 0x201C, u"“"}, {57, 0x143, u"Ń"}, {58, 0x221E, u"∞"}, {59, 0xD7, u"×"},
         {60, 0xF7, u"÷"}, {61, 0x1001256, u""}, {94, 0xA6, u"¦"}, {65, 0xA0, u" "},
     },
     "?????\x89???\xB1\xB0\x97??\xCA\xAE\x99???\xD3?\xA5\x8C???\x95?\xA3\xAF\x8F\xC6\x91\x93\xD1?\xD7\xF7\xA6\xA0"},
    {"Greek", GREEK_CHARSET, kPlain,
     {
         {49, 0x60, u"`"}, {10, 0x31, u"1"}, {11, 0x32, u"2"}, {12, 0x33, u"3"}, {13, 0x34, u"4"}, {14, 0x35, u"5"},
         {15, 0x36, u"6"}, {16, 0x37, u"7"}, {17, 0x38, u"8"}, {18, 0x39, u"9"}, {19, 0x30, u"0"}, {20, 0x2D, u"-"},
         {21, 0x3D, u"="}, {24, 0x3B, u";"}, {25, 0x3A3, u"ς"}, {26, 0x395, u"ε"}, {27, 0x3A1, u"ρ"},
         {28, 0x3A4, u"τ"}, {29, 0x3A5, u"υ"}, {30, 0x398, u"θ"}, {31, 0x399, u"ι"}, {32, 0x39F, u"ο"},
         {33, 0x3A0, u"π"}, {34, 0x5B, u"["}, {35, 0x5D, u"]"}, {38, 0x391, u"α"}, {39, 0x3A3, u"σ"},
         {40, 0x394, u"δ"}, {41, 0x3A6, u"φ"}, {42, 0x393, u"γ"}, {43, 0x397, u"η"}, {44, 0x39E, u"ξ"},
         {45, 0x39A, u"κ"}, {46, 0x39B, u"λ"}, {47, 0x1001251, u""}, {48, 0x27, u"'"}, {51, 0x5C, u"\\"},
         {52, 0x396, u"ζ"}, {53, 0x3A7, u"χ"}, {54, 0x3A8, u"ψ"}, {55, 0x3A9, u"ω"}, {56, 0x392, u"β"},
         {57, 0x39D, u"ν"}, {58, 0x39C, u"μ"}, {59, 0x2C, u","}, {60, 0x2E, u"."}, {61, 0x2F, u"/"},
         {94, 0xAB, u"«"}, {65, 0x20, u" "},
     },
     "`1234567890-=;\xF2\xE5\xF1\xF4\xF5\xE8\xE9\xEF\xF0[]\xE1\xF3\xE4\xF6\xE3\xE7\xEE\xEA\xEB'\\\xE6\xF7\xF8\xF9\xE2\xED\xEC,./\xAB "},
    {"Greek Shift", GREEK_CHARSET, kShift,
     {
         {49, 0x7E, u"~"}, {10, 0x21, u"!"}, {11, 0x40, u"@"}, {12, 0x23, u"#"}, {13, 0x24, u"$"}, {14, 0x25, u"%"},
         {15, 0x5E, u"^"}, {16, 0x26, u"&"}, {17, 0x2A, u"*"}, {18, 0x28, u"("}, {19, 0x29, u")"}, {20, 0x5F, u"_"},
         {21, 0x2B, u"+"}, {24, 0x3A, u":"}, {25, 0x3A3, u"Σ"}, {26, 0x395, u"Ε"}, {27, 0x3A1, u"Ρ"},
         {28, 0x3A4, u"Τ"}, {29, 0x3A5, u"Υ"}, {30, 0x398, u"Θ"}, {31, 0x399, u"Ι"}, {32, 0x39F, u"Ο"},
         {33, 0x3A0, u"Π"}, {34, 0x7B, u"{"}, {35, 0x7D, u"}"}, {38, 0x391, u"Α"}, {39, 0x3A3, u"Σ"},
         {40, 0x394, u"Δ"}, {41, 0x3A6, u"Φ"}, {42, 0x393, u"Γ"}, {43, 0x397, u"Η"}, {44, 0x39E, u"Ξ"},
         {45, 0x39A, u"Κ"}, {46, 0x39B, u"Λ"}, {47, 0x1001257, u""}, {48, 0x22, u"\""}, {51, 0x7C, u"|"},
         {52, 0x396, u"Ζ"}, {53, 0x3A7, u"Χ"}, {54, 0x3A8, u"Ψ"}, {55, 0x3A9, u"Ω"}, {56, 0x392, u"Β"},
         {57, 0x39D, u"Ν"}, {58, 0x39C, u"Μ"}, {59, 0x3C, u"<"}, {60, 0x3E, u">"}, {61, 0x3F, u"?"},
         {94, 0xBB, u"»"}, {65, 0x20, u" "},
     },
     "~!@#$%^&*()_+:\xD3\xC5\xD1\xD4\xD5\xC8\xC9\xCF\xD0{}\xC1\xD3\xC4\xD6\xC3\xC7\xCE\xCA\xCB\"|\xC6\xD7\xD8\xD9\xC2\xCD\xCC<>?\xBB "},
};

// Like the fixture of the keyboard tests, but its driver is mostly used through Stroke, which also
// takes the scan code.
class MemoLayouts : public MemoFixture {
 protected:
  MemoLayouts() { memo->ScrollTime = 0; }
  // Needs memo to be set by the base class constructor, as it is bound before this class's
  // constructor body runs.
  KeyDriver keys{*memo};
};

TEST_F(MemoLayouts, EveryKeyTypesItsCharacterInTheMemosCodePage) {
  for (const LayoutCase& layout : kLayouts) {
    // Comes before the keys, because the expected bytes hold only for this character set: "ж" is
    // \xE6 in the Russian one, while \xE6 stands for "æ" in the German rows.
    memo->SetFontCharset(layout.charset);
    for (const Qt::KeyboardModifiers mods : ModifiersOf(layout.level)) {
      // Tells which layout and which modifiers failed, as the assertion below is shared by them
      // all. Ctrl with Alt, for example, shows as 0xc000000.
      SCOPED_TRACE(testing::Message() << layout.name << ", modifiers 0x" << std::hex << mods.toInt());
      // Empties the memo before each modifier set; without it the second round would add its
      // characters to those of the first.
      Load("");
      for (const KeyRow& row : layout.keys) keys.Stroke(row.key, row.scanCode, mods, QString::fromUtf16(row.text));
      // Checked once after the last key. A key that types nothing, or types twice, shifts the
      // bytes after it, so the first difference points at the key to look at.
      EXPECT_EQ(Text(), layout.bytes);
    }
  }
}

// Checks the table itself and needs no memo, hence no fixture. It guards against a US key being
// left out of both keys and bytes, which the typing test could not notice.
TEST(MemoLayoutTable, HoldsEveryPrintableAsciiCharacter) {
  std::set<char> typed;
  for (const LayoutCase& layout : kLayouts) {
    // Takes both "US" and "US Shift", the two names with this beginning. The set drops repeats
    // such as the space and ">".
    if (std::string_view(layout.name).starts_with("US")) typed.insert(layout.bytes.begin(), layout.bytes.end());
  }
  std::set<char> printable;
  // Runs from 0x20 to 0x7E, 95 characters. The loop ends with c at 127, which still fits a signed
  // char.
  for (char c = ' '; c <= '~'; ++c) printable.insert(c);
  // Equality works both ways: a missing character fails, and so does one outside the printable
  // range.
  EXPECT_EQ(typed, printable);
}

TEST_F(MemoLayouts, DeadKeysTypeNothingAndTheComposedLetterTypesOnTheNextKey) {
  // The composing is already done in the rows: the letter's event carries "â" while its key code
  // is still that of A. The byte must therefore come from the text and not from the key code.
  const struct {
    const char* name;
    TFontCharset charset;
    std::vector<KeyRow> keys;  // without modifiers
    std::string_view bytes;
  } cases[] = {
      {"German ^ a, ´ e", ANSI_CHARSET, {{49, Qt::Key_Dead_Circumflex, u""}, {38, Qt::Key_A, u"â"},
                                         {21, Qt::Key_Dead_Acute, u""}, {26, Qt::Key_E, u"é"}}, "\xE2\xE9"},
      {"Greek ´ α", GREEK_CHARSET, {{47, Qt::Key_Dead_Acute, u""}, {38, 0x391, u"ά"}}, "\xDC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->SetFontCharset(c.charset);
    Load("");
    for (const KeyRow& row : c.keys) keys.Stroke(row.key, row.scanCode, Qt::NoModifier, QString::fromUtf16(row.text));
    // Two keys give one byte. If a dead key typed anything, even a "?", the text would be longer
    // than expected.
    EXPECT_EQ(Text(), c.bytes);
  }
}

// A shown memo with the focus: keys and input methods go where the window system sends them.
class FocusedMemoLayouts : public MemoLayouts {
 protected:
  // The order matters: the memo needs its form before it is shown, and the form must be shown and
  // active before a control in it can hold the focus. Processing the events lets the pending
  // activation and focus changes arrive before the test starts.
  FocusedMemoLayouts() {
    memo->SetParent(form);
    form->Show();
    form->Widget()->activateWindow();
    memo->SetFocus();
    QCoreApplication::processEvents();
  }
  // Runs before the base class destructor, while memo is still in use by the fixture. The memo is
  // taken off the form first, so that deleting the form does not involve it or leave it with a
  // parent that is gone.
  ~FocusedMemoLayouts() override {
    memo->SetParent(nullptr);
    delete form;
  }

  // Initialised before the constructor body, which already uses it, although it is declared below.
  // It is created without an owner, so the destructor deletes it.
  TForm* form = new TForm(nullptr);
};

TEST_F(FocusedMemoLayouts, AKeyMadeByAProgramWithoutAPlaceOnTheKeyboardTypesToo) {
  memo->SetFontCharset(RUSSIAN_CHARSET);
  // Ends the test if the focus is missing: the events below go to the focused widget, which could
  // then be null or another one.
  ASSERT_TRUE(memo->Focused());
  const std::pair<int, const char16_t*> presses[] = {{Qt::Key_Semicolon, u";"}, {0x416, u"ж"}, {Qt::Key_X, u"x"}};
  for (const auto& [key, text] : presses) {
    // Built without native codes, so there is no scan code to find the key by and the memo has the
    // key code and the text to go on. The event may live on the stack because sendEvent delivers
    // it at once and does not take it over.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromUtf16(text));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  // The semicolon, "ж" in the Russian code page, and "x".
  EXPECT_EQ(Text(), "\x3B\xE6\x78");
}

// On X11 a dead key and the letter after it reach a control that takes input methods as the
// composed letter alone, committed by the input method.
TEST_F(FocusedMemoLayouts, TextAnInputMethodComposedTypes) {
  memo->SetFontCharset(ANSI_CHARSET);
  ASSERT_TRUE(memo->Focused());
  // Qt offers input methods only to widgets with this attribute. The event below is sent directly
  // and would not show that it is missing, so it is checked on its own.
  EXPECT_TRUE(memo->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  QInputMethodEvent composed;
  // Two letters in a single commit, with no key events around them; both must come out as one byte
  // of the code page.
  composed.setCommitString(QStringLiteral("âé"));
  QCoreApplication::sendEvent(QApplication::focusWidget(), &composed);
  EXPECT_EQ(Text(), "\xE2\xE9");
}

// Shortcuts as X11 delivers them: Ctrl with a letter brings its control character as text
// (Ctrl+I a tab), with other keys the key's own character.
TEST_F(MemoLayouts, ShortcutsActWithoutTyping) {
  memo->setStaticFormat(true);
  const auto ctrl = Qt::ControlModifier;
  Load("ab");
  memo->setSelStart(1);
  // The event carries a tab as its text, so this also shows that the text of a shortcut is
  // dropped. Two italic codes go in and the caret stays between them.
  keys.Stroke(Qt::Key_I, 31, ctrl, QStringLiteral("\t"));
  EXPECT_EQ(Text(), "a\x01\x01" "b") << "Ctrl+I sets italic and types no tab";
  keys.Stroke(Qt::Key_B, 56, ctrl, QStringLiteral("\x02"));
  // The bold pair lies inside the italic pair, which is possible only because the caret was left
  // between the first two codes.
  EXPECT_EQ(Text(), "a\x01\x02\x02\x01" "b");
  // These three carry printable text, unlike the control characters of the letters, and Ctrl alone
  // must keep them from typing.
  keys.Stroke(Qt::Key_Semicolon, 47, ctrl, QStringLiteral(";"));
  keys.Stroke(Qt::Key_1, 10, ctrl, QStringLiteral("1"));
  keys.Stroke(Qt::Key_Space, 65, ctrl, QStringLiteral(" "));
  EXPECT_EQ(Text(), "a\x01\x02\x02\x01" "b") << "Ctrl with a key that is no shortcut types nothing either";

  // The second half works on plain text, where undo, redo and the clipboard can be checked without
  // style codes.
  memo->setStaticFormat(false);
  Load("ab");
  memo->setSelStart(2);
  // Gives the undo below something to take back.
  keys.Stroke(Qt::Key_X, 53, Qt::NoModifier, QStringLiteral("x"));
  keys.Stroke(Qt::Key_Z, 52, ctrl, QStringLiteral("\x1a"));
  EXPECT_EQ(Text(), "ab");
  // Shift turns the same key into redo, although the text it carries is still \x1a.
  keys.Stroke(Qt::Key_Z, 52, ctrl | Qt::ShiftModifier, QStringLiteral("\x1a"));
  EXPECT_EQ(Text(), "abx");
  // On a Russian layout the key of Z brings Я, or the Latin letter when Qt finds one in
  // another group: either undoes.
  memo->SetFontCharset(RUSSIAN_CHARSET);
  // Only the key code differs from the earlier undo; the scan code 52 and the text \x1a are the
  // same. It takes back the "x" that the redo restored.
  keys.Stroke(0x42F, 52, ctrl, QStringLiteral("\x1a"));
  EXPECT_EQ(Text(), "ab");
  // The caret goes from 2 to 1 with the plain Left and then to 0 with Shift, which selects just
  // the "a".
  memo->setSelStart(2);
  keys.Stroke(Qt::Key_Left, 113, Qt::NoModifier, {});
  keys.Stroke(Qt::Key_Left, 113, Qt::ShiftModifier, {});
  EXPECT_EQ(memo->getSelText(), "a");
  // A selection is active, so if \x03 were typed it would replace the "a"; the unchanged text
  // rules that out. It also fills the clipboard for the paste below.
  keys.Stroke(Qt::Key_C, 54, ctrl, QStringLiteral("\x03"));
  EXPECT_EQ(Text(), "ab") << "Ctrl+C copies";
  // Drops the selection and moves to the end; otherwise the paste would replace the "a" and the
  // text would stay "ab".
  keys.Stroke(Qt::Key_End, 115, Qt::NoModifier, {});
  keys.Stroke(Qt::Key_V, 55, ctrl, QStringLiteral("\x16"));
  EXPECT_EQ(Text(), "aba") << "Ctrl+V pastes";
}

TEST_F(MemoLayouts, OnlyTheKeyPressHandlerDecidesWhetherAKeyTypes) {
  Load("");
  // Zeroes the key for each press and stays installed to the end of the test, so the later keys go
  // through both handlers.
  memo->OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
  keys.Stroke(Qt::Key_X, 53, Qt::NoModifier, QStringLiteral("x"));
  keys.Stroke(0x416, 47, Qt::NoModifier, QStringLiteral("ж"));
  // No character set is chosen in this test, so \xE6 for "ж" relies on the one the fixture gives
  // the memo.
  EXPECT_EQ(Text(), "x\xE6") << "a key-down handler that zeroes the key leaves the character";
  // Gets the character by reference, and setting it to 0 cancels it. Only "y" is cancelled, so
  // that the "z" after it shows that other characters still pass.
  memo->OnKeyPress = [](TObject*, char& key) {
    if (key == 'y') key = 0;
  };
  keys.Stroke(Qt::Key_Y, 29, Qt::NoModifier, QStringLiteral("y"));
  keys.Stroke(Qt::Key_Z, 52, Qt::NoModifier, QStringLiteral("z"));
  EXPECT_EQ(Text(), "x\xE6z");
}

}  // namespace
