// The virtual-key code of a key event: Latin letters and digits by what they are, other
// character keys and the letters of other scripts by their place on the keyboard (the X
// keycode Qt gives as the native scan code), and by the US place of the character for
// events that carry no scan code.

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "platform/ui/input/QtVirtualKeys.h"

namespace {

// Runs a table of key events through VirtualKeyOf and compares the code each one gives. The events
// are built directly from a row's key, modifiers, scan code and text, so no keyboard layout or
// window takes part. The rows go from US keys through other layouts and scripts to events without
// a scan code, and end with keypad, control, function and media keys.
TEST(VirtualKeys, EveryKeyThatTypesHasACode) {
  const struct {
    const char* name;
    // An int because letters such as 0x416 have no Qt::Key name; the value is the capital's code
    // point even where the text is the small letter.
    int key;
    // Scan code 38 gives 'A' for a, α and ą alike. With 0 there is no place to go by: a semicolon
    // still finds VK_OEM_1, but ж ends as VK_PACKET.
    quint32 scanCode;
    Qt::KeyboardModifiers mods;
    const char16_t* text;
    // Letters and digits use their capital ASCII character as code; 0 means the key has none.
    WORD vk;
  } rows[] = {
      {"US a", Qt::Key_A, 38, Qt::NoModifier, u"a", 'A'},
      {"US 7", Qt::Key_7, 16, Qt::NoModifier, u"7", '7'},
      {"US ;", Qt::Key_Semicolon, 47, Qt::NoModifier, u";", VK_OEM_1},
      {"US Shift ;", Qt::Key_Colon, 47, Qt::ShiftModifier, u":", VK_OEM_1},
      {"US =", Qt::Key_Equal, 21, Qt::NoModifier, u"=", VK_OEM_PLUS},
      {"US ,", Qt::Key_Comma, 59, Qt::NoModifier, u",", VK_OEM_COMMA},
      {"US -", Qt::Key_Minus, 20, Qt::NoModifier, u"-", VK_OEM_MINUS},
      {"US .", Qt::Key_Period, 60, Qt::NoModifier, u".", VK_OEM_PERIOD},
      {"US /", Qt::Key_Slash, 61, Qt::NoModifier, u"/", VK_OEM_2},
      {"US `", Qt::Key_QuoteLeft, 49, Qt::NoModifier, u"`", VK_OEM_3},
      {"US [", Qt::Key_BracketLeft, 34, Qt::NoModifier, u"[", VK_OEM_4},
      {"US \\", Qt::Key_Backslash, 51, Qt::NoModifier, u"\\", VK_OEM_5},
      {"US ]", Qt::Key_BracketRight, 35, Qt::NoModifier, u"]", VK_OEM_6},
      {"US '", Qt::Key_Apostrophe, 48, Qt::NoModifier, u"'", VK_OEM_7},
      {"US Shift 9", Qt::Key_ParenLeft, 18, Qt::ShiftModifier, u"(", '9'},
      {"102nd key", Qt::Key_Less, 94, Qt::NoModifier, u"<", VK_OEM_102},
      {"Russian ж", 0x416, 47, Qt::NoModifier, u"ж", VK_OEM_1},
      {"Russian я", 0x42F, 52, Qt::NoModifier, u"я", 'Z'},
      {"Russian Shift 3", 0x2116, 12, Qt::ShiftModifier, u"№", '3'},
      {"Greek α", 0x391, 38, Qt::NoModifier, u"α", 'A'},
      {"German z, where US has y", Qt::Key_Z, 29, Qt::NoModifier, u"z", 'Z'},
      {"German ß", 0xDF, 20, Qt::NoModifier, u"ß", VK_OEM_MINUS},
      {"German dead ^", Qt::Key_Dead_Circumflex, 49, Qt::NoModifier, u"", VK_OEM_3},
      {"Polish AltGr ą", 0x104, 38, Qt::NoModifier, u"ą", 'A'},
      {"made by a program: ;", Qt::Key_Semicolon, 0, Qt::NoModifier, u";", VK_OEM_1},
      {"made by a program: \"", Qt::Key_QuoteDbl, 0, Qt::ShiftModifier, u"\"", VK_OEM_7},
      {"made by a program: (", Qt::Key_ParenLeft, 0, Qt::ShiftModifier, u"(", '9'},
      {"made by a program: ж", 0x416, 0, Qt::NoModifier, u"ж", VK_PACKET},
      {"keypad 5", Qt::Key_5, 84, Qt::KeypadModifier, u"5", VK_NUMPAD0 + 5},
      {"keypad -", Qt::Key_Minus, 82, Qt::KeypadModifier, u"-", VK_SUBTRACT},
      {"space", Qt::Key_Space, 65, Qt::NoModifier, u" ", VK_SPACE},
      {"Return", Qt::Key_Return, 36, Qt::NoModifier, u"\r", VK_RETURN},
      {"F5", Qt::Key_F5, 71, Qt::NoModifier, u"", VK_F1 + 4},
      {"a media key types nothing and has no code", Qt::Key_VolumeUp, 123, Qt::NoModifier, u"", 0},
  };
  for (const auto& row : rows) {
    // The two zeros are the native virtual key and native modifiers, so the result cannot be drawn
    // from them.
    const QKeyEvent event(QEvent::KeyPress, row.key, row.mods, row.scanCode, 0, 0, QString::fromUtf16(row.text));
    // The row's name identifies a failure, and the remaining rows still run.
    EXPECT_EQ(VirtualKeyOf(event), row.vk) << row.name;
  }
}

}  // namespace
