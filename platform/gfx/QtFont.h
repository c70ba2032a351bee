#pragma once
// Where the framework's fonts meet the toolkit.

#include <QFont>

#include "platform/gfx/Font.h"

QFont QtFont(const TFont& font);
