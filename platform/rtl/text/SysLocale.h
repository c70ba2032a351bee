#pragma once
// The framework's record of the locale the program runs under, as Windows language ids.

// Primary language ids.
constexpr int LANG_NEUTRAL = 0x00;
constexpr int LANG_GERMAN = 0x07;
constexpr int LANG_GREEK = 0x08;
constexpr int LANG_ENGLISH = 0x09;
constexpr int LANG_SPANISH = 0x0A;
constexpr int LANG_FRENCH = 0x0C;
constexpr int LANG_ITALIAN = 0x10;
constexpr int LANG_DUTCH = 0x13;
constexpr int LANG_POLISH = 0x15;
constexpr int LANG_PORTUGUESE = 0x16;
constexpr int LANG_RUSSIAN = 0x19;
constexpr int LANG_SWEDISH = 0x1D;

struct TSysLocale {
  int PriLangID = LANG_NEUTRAL;
};

// Filled at start from the messages locale of the environment (LC_ALL, LC_MESSAGES, LANG,
// the first one set); a language without an id here gives LANG_NEUTRAL. Tests may assign it.
extern TSysLocale SysLocale;

// The primary language id of a POSIX locale name such as "de_DE.UTF-8".
int PrimaryLanguageOfLocale(const char* name);
