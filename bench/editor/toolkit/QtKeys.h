#pragma once
// Key events as the toolkit delivers them to a widget, a press carrying its text and then the
// release, and a repaint done at once (painted and flushed to the window's surface).

class QWidget;

enum class EditorKey { PageDown, CtrlHome, CtrlEnd, Enter, Backspace, Undo, Redo };

void TypeLetter(QWidget& target, char letter);
void PressKey(QWidget& target, EditorKey key);
void Repaint(QWidget& target);
// Hands the keyboard focus to the widget, its window active, as a user's click would.
void Focus(QWidget& target);
