/*
 * Hands files and addresses to xdg-open and turns the outcome into numeric result codes.
 * ShellExecute checks the verb, resolves and tests a file's path, then launches; addresses skip
 * the path step. The launcher, if one is set, takes the place of the real process start.
 */
#include "platform/ui/desktop/Shell.h"

#include <QApplication>
#include <QProcess>
#include <filesystem>

#include "platform/rtl/settings/IniFile.h"

namespace {

// As a local static it exists by its first use, even during start-up; an empty function means real
// starts.
ShellLauncher& Launcher() {
  static ShellLauncher launcher;
  return launcher;
}

bool IsAddress(const std::string& file) {
  // "://" counts anywhere in the text, but "mailto:" only at its very start.
  return file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
}

}  // namespace

void SetShellLauncher(ShellLauncher launcher) { Launcher() = std::move(launcher); }

int ShellExecute(HWND, const std::string& verb, const std::string& file, const std::string&,
                 const std::string& directory, int) {
  constexpr int kFileNotFound = 2;
  constexpr int kNoAssociation = 31;
  constexpr int kSuccess = 42;
  if (!verb.empty() && verb != "open") return kNoAssociation;
  std::string target = IsAddress(file) ? file : NativePath(file);
  if (!IsAddress(file)) {
    std::filesystem::path path(target);
    // With directory "/opt/app", "help/a.html" becomes "/opt/app/help/a.html". An absolute path
    // ignores the directory, and without one the process's current directory applies.
    if (path.is_relative() && !directory.empty()) path = std::filesystem::path(NativePath(directory)) / path;
    std::error_code error;
    // The error_code overload does not throw on a failed lookup; it returns false, which is
    // reported as not found.
    if (!std::filesystem::exists(path, error)) return kFileNotFound;
    target = path.string();
  }
  const std::string program = "xdg-open";
  const std::vector<std::string> arguments{target};
  if (Launcher()) return Launcher()(program, arguments) ? kSuccess : kNoAssociation;
  // Success means that xdg-open was started, not that it managed to open the target.
  return QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(target)}) ? kSuccess
                                                                                                    : kNoAssociation;
}

BOOL MessageBeep(UINT) {
  QApplication::beep();
  return 1;
}
