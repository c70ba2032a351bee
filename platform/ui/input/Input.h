#pragma once
// Mouse and keyboard as controls see them: virtual-key codes, shift states and mouse
// buttons, the handlers' signatures, and the calls that read the keyboard and hold the mouse.

#include <cstdint>
#include <functional>

#include "platform/rtl/objects/Classes.h"
#include "platform/ui/app/Messages.h"

// Modifier keys, and the mouse buttons held during a mouse event; ssDouble marks the
// second press of a double click.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// One notch of a mouse wheel.
constexpr int WHEEL_DELTA = 120;

constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_APPS = 0x5D;  // the context-menu key
// Digits and letters are their upper-case characters, '0' .. '9' and 'A' .. 'Z'.
constexpr WORD VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;  // .. VK_F24 = 0x87
// Character keys outside the letters and digits, named after what they type on a US keyboard
// and given to the key in that place whatever the layout types there.
constexpr WORD VK_OEM_1 = 0xBA;  // ; :
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF;    // / ?
constexpr WORD VK_OEM_3 = 0xC0;    // ` ~
constexpr WORD VK_OEM_4 = 0xDB;    // [ {
constexpr WORD VK_OEM_5 = 0xDC;    // \ |
constexpr WORD VK_OEM_6 = 0xDD;    // ] }
constexpr WORD VK_OEM_7 = 0xDE;    // ' "
constexpr WORD VK_OEM_102 = 0xE2;  // the extra key left of Z on 102-key keyboards
// A typed character that comes from no key the keyboard has a place for (an input method's).
constexpr WORD VK_PACKET = 0xE7;

// A control's answer to WM_GETDLGCODE: the keys it keeps from the dialog around it.
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta in units of WHEEL_DELTA per notch, positive away from the user; (X, Y) in
// client coordinates. Setting Handled stops the wheel from scrolling the control's parents.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, int X, int Y, bool& Handled)>;
// Setting Key to 0 consumes the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Key is the typed character in the code page of the control's font character set (Windows-1251
// by default); setting it to 0 consumes it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Negative (bit 15 set) while the key or mouse button `virtualKey` is down, as the
// keyboard and mouse events delivered to controls so far left it; 0 otherwise.
std::int16_t GetKeyState(int virtualKey);

// Sends all mouse input to the window until ReleaseCapture, wherever the mouse is; its
// positions then arrive relative to the window, outside its client area too. Pressing a
// button on a window captures the mouse until the button is released, without a call.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
// The window that holds the mouse through SetCapture; null when none does.
HWND GetCapture();
