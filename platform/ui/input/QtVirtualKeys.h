#pragma once
// Internal to the interface layer: the virtual-key code of a key event from Qt. Every key
// that types something has one. Latin letters and digits are their own upper-case
// characters, as shortcuts name them; the other character keys, and the letters of other
// scripts, get the code of the place they sit in on the keyboard, read from the native scan
// code (the X keycode), as the US layout names that place. Events without a scan code (made
// by a program) fall back to the US place of the character's key.

#include <QKeyEvent>

#include "platform/ui/input/Input.h"

// 0 for a key that types nothing and has no code (a media key, say).
WORD VirtualKeyOf(const QKeyEvent& event);
