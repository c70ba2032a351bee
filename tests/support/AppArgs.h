#pragma once
// Command line for the TApplication objects tests make. TApplication, like QApplication, keeps
// argc by reference, so the arguments live for the whole run; one set serves every source of
// a test program, since a unity build puts several of them in one translation unit.

namespace app_args {

inline int argc = 1;
inline char arg0[] = "tolvane_test";
inline char* argv[] = {arg0, nullptr};

}  // namespace app_args
