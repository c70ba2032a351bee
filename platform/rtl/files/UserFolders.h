#pragma once
// Where the platform layer keeps its files for the user: a folder chosen by one of its own
// environment variables, else the user's XDG folder, else the XDG default under the home.

#include <string>

// $`override` (a whole path) when that variable is given, set and not empty; otherwise $`xdgVariable`/tolvane, or
// $HOME/`xdgDefault`/tolvane when that is unset too.
std::string UserFolder(const char* override, const char* xdgVariable, const char* xdgDefault);
