#pragma once
// Where the framework's fonts meet the toolkit.

#include <QFont>
#include <QString>
#include <string_view>

#include "platform/gfx/Font.h"

QFont QtFont(const TFont& font);
// An 8-bit text drawn or measured in the font, read in the code page of its character set.
QString FontText(const TFont& font, std::string_view bytes);
