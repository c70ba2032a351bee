#pragma once
// Internal to the interface layer: the Qt cursor that shows a cursor id.

#include <QCursor>

#include "platform/ui/input/Cursors.h"

QCursor QtCursorOf(TCursor cursor);
