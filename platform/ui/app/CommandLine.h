#pragma once
// The program's command line, as the application object received it.

#include "platform/rtl/text/CodePage.h"

// The number of arguments after the program's name.
int ParamCount();
// Argument `index` in the Windows-1251 code page; 0 is the program itself, and an index
// beyond ParamCount gives an empty string.
AnsiString ParamStr(int index);
