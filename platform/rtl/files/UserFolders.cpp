/*
 * Resolves a per-user folder by trying settings in a fixed order, where an empty setting counts as
 * unset and falls through to the next.
 */
#include "platform/rtl/files/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/rtl/settings/PlatformSettings.h"

namespace {

constexpr const char* kAppFolder = "/tolvane";

std::string HomeFolder() {
  if (std::string home = settings::Setting("HOME"); !home.empty()) return home;
  // Without HOME, the password database entry of the real user id supplies the folder.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string UserFolder(const char* override, const char* xdgVariable, const char* xdgDefault) {
  if (std::string folder = settings::Setting(override); !folder.empty()) return folder;
  if (const std::string xdg = settings::Setting(xdgVariable); !xdg.empty()) return xdg + kAppFolder;
  return HomeFolder() + "/" + xdgDefault + kAppFolder;
}
