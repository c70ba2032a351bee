#pragma once
// Where the system's Windows-1251 texts meet the toolkit.

#include <QString>
#include <string_view>

#include "platform/rtl/text/CodePage.h"

QString ToQString(std::string_view ansi);
AnsiString FromQString(const QString& text);
