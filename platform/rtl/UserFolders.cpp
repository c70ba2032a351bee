/*
 * Builds the path of a per-user folder from the environment, without creating it. The override is
 * used as it stands; the other two choices get kAppFolder added.
 */
#include "platform/rtl/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr const char* kAppFolder = "/tolvane";

// An empty variable counts as unset, and a null name as no variable.
const char* NonEmptyEnv(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return (value != nullptr && *value != '\0') ? value : nullptr;
}

std::string HomeFolder() {
  if (const char* home = NonEmptyEnv("HOME")) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string UserFolder(const char* override, const char* xdgVariable, const char* xdgDefault) {
  if (const char* folder = NonEmptyEnv(override)) return folder;
  if (const char* xdg = NonEmptyEnv(xdgVariable)) return std::string(xdg) + kAppFolder;
  return HomeFolder() + "/" + xdgDefault + kAppFolder;
}
