/*
 * Works out the user's primary language once, while statics are initialised, by passing the first
 * non-empty locale setting to a table lookup. If no setting is found, the default language id
 * stays.
 */
#include "platform/rtl/text/SysLocale.h"

#include <string>
#include <string_view>

#include "platform/rtl/settings/PlatformSettings.h"

namespace {

struct LanguageCode {
  std::string_view iso639;
  int id;
};

constexpr LanguageCode kLanguages[] = {
    {"de", LANG_GERMAN},  {"el", LANG_GREEK}, {"en", LANG_ENGLISH},    {"es", LANG_SPANISH},
    {"fr", LANG_FRENCH},  {"it", LANG_ITALIAN}, {"nl", LANG_DUTCH},    {"pl", LANG_POLISH},
    {"pt", LANG_PORTUGUESE}, {"ru", LANG_RUSSIAN}, {"sv", LANG_SWEDISH},
};

TSysLocale FromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const std::string value = settings::Setting(variable); !value.empty())
      return TSysLocale{PrimaryLanguageOfLocale(value.c_str())};
  }
  return TSysLocale{};
}

}  // namespace

TSysLocale SysLocale = FromEnvironment();

int PrimaryLanguageOfLocale(const char* name) {
  const std::string_view locale(name);
  // Cuts at territory, codeset or modifier: "de_DE.UTF-8" gives "de". A bare "ru" is kept whole,
  // since substr accepts npos as a length. The match is case-sensitive, so "C" gives LANG_NEUTRAL.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
  for (const auto& l : kLanguages) {
    if (l.iso639 == language) return l.id;
  }
  return LANG_NEUTRAL;
}
