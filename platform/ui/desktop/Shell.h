#pragma once
// The shell's verbs on files and addresses, and the default beep.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app/Messages.h"

constexpr int SW_SHOWNORMAL = 1;
constexpr UINT MB_DEFAULT_BEEP = 0xFFFFFFFF;

// Opens a document or address with the desktop's handler (xdg-open) for the verbs "open"
// and the default verb (empty). Returns a value above 32 on success, 2 when the file does not
// exist, 31 when no handler could be started.
int ShellExecute(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& directory, int showCommand);

BOOL MessageBeep(UINT type);

// Tests watch launches instead of starting programs: with a launcher set, ShellExecute calls
// it with the program and its arguments; its result says whether the start succeeded.
using ShellLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
void SetShellLauncher(ShellLauncher launcher);
