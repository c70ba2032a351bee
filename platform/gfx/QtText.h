#pragma once
// Where the system's 8-bit texts meet the toolkit. They are Windows-1251 unless a code page
// (1250, 1251, 1252 or 1253) is given.

#include <QString>
#include <string_view>

#include "platform/rtl/text/CodePage.h"
#include "platform/rtl/text/WinCodePages.h"

QString ToQString(std::string_view bytes, int codePage = CP_CYRILLIC);
// Characters the code page lacks become '?'.
std::string FromQString(const QString& text, int codePage = CP_CYRILLIC);
