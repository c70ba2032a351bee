// Custom controls: input through the one translation from the toolkit, the back surface
// and its canvas, invalidation and cursors.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTest>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Point.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/CustomControl.h"
#include "tests/support/AppArgs.h"

namespace {

// Keeps the update rectangle of each Paint call and draws nothing. The pixels a test finds on the
// surface therefore come from the test's own drawing or from the clearing done before Paint.
class PaintCounter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // One entry per Paint call, in order. The fixture's first Update may already have added one, so
  // tests that count paints clear the list first.
  std::vector<TRect> painted;

 protected:
  void Paint() override { painted.push_back(UpdateRect()); }
};

// A shown form holding a focused 40 x 30 custom control.
class CustomControlTest : public ::testing::Test {
 protected:
  // Sets the control up in steps: bounds and parent, then the window, then the focus. The closing
  // Update works off the first painting, so that a test starts with nothing marked.
  CustomControlTest() {
    control->SetBounds(10, 10, 40, 30);
    control->SetParent(form);
    form->Show();
    // The focus policy is set on the Qt widget so that it can take the focus from the mouse as
    // well as from the keyboard.
    control->Widget()->setFocusPolicy(Qt::StrongFocus);
    control->Widget()->setFocus();
    control->Update();
  }

  // The application comes first because members are built in this order and Qt needs it before any
  // widget; the form in turn must exist before the control it owns.
  TApplication app{app_args::argc, app_args::argv};
  TForm* form = new TForm(&app);
  PaintCounter* control = new PaintCounter(form);
};

TEST_F(CustomControlTest, KeysArriveAsVirtualKeysWithShiftState) {
  // Each row gives what Qt is sent and what the handler must see. Qt uses the same key code for
  // both 7 keys and tells them apart by the keypad modifier, which must lead to '7' for one and
  // VK_NUMPAD0 + 7 for the other.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    WORD vk;
    TShiftState shift;
  } rows[] = {
      {Qt::Key_F1, Qt::NoModifier, VK_F1, 0},
      {Qt::Key_F12, Qt::NoModifier, VK_F1 + 11, 0},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 0},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0},
      {Qt::Key_Left, Qt::ShiftModifier, VK_LEFT, ssShift},
      {Qt::Key_PageDown, Qt::ControlModifier, VK_NEXT, ssCtrl},
      {Qt::Key_Delete, Qt::AltModifier, VK_DELETE, ssAlt},
      {Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier, 'A', ssShift | ssCtrl},
      {Qt::Key_7, Qt::NoModifier, '7', 0},
      {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7, 0},
      {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, 0},
  };
  std::vector<std::string> downs, ups;
  // Key and shift state are joined in one string, so a single comparison covers both and a failure
  // prints both. For A the text starts with 65/.
  control->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) { downs.push_back(std::to_string(key) + "/" + std::to_string(shift)); };
  control->OnKeyUp = [&](TObject*, WORD& key, TShiftState shift) { ups.push_back(std::to_string(key) + "/" + std::to_string(shift)); };
  for (const auto& row : rows) {
    downs.clear();
    ups.clear();
    QTest::keyClick(control->Widget(), row.key, row.modifiers);
    const std::string expected = std::to_string(row.vk) + "/" + std::to_string(row.shift);
    // Modifier keys go down before the key and come up after it, as keys of their own.
    ASSERT_FALSE(downs.empty());
    ASSERT_FALSE(ups.empty());
    // With Shift+Left the presses are Shift, Left and the releases Left, Shift. The wanted key is
    // therefore the last one down and the first one up; without modifiers it is the only one.
    EXPECT_EQ(downs.back(), expected) << "key " << row.key;
    EXPECT_EQ(ups.front(), expected) << "key " << row.key;
  }
}

// A focused control keeps its keys from the form, but for the keys a dialog handles.
TEST_F(CustomControlTest, DialogKeysTravelOnToTheForm) {
  std::vector<WORD> control_keys, form_keys;
  control->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { control_keys.push_back(key); };
  // KeyPreview is left alone in this fixture, so the form sees no more than what the control
  // passes on.
  form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { form_keys.push_back(key); };
  for (Qt::Key key : {Qt::Key_F1, Qt::Key_Right, Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(control->Widget(), key);
  EXPECT_EQ(control_keys, (std::vector<WORD>{VK_F1, VK_RIGHT, VK_RETURN, VK_ESCAPE}));
  // F1 and the arrow end at the control, while Return and Escape are seen by both, in the order
  // they were sent.
  EXPECT_EQ(form_keys, (std::vector<WORD>{VK_RETURN, VK_ESCAPE}));
}

TEST_F(CustomControlTest, GetKeyStateFollowsModifiersAndButtons) {
  std::vector<bool> shiftDown, leftDown;
  // A negative result means that the key is down. The state is read inside the handler, because it
  // has to be right at the moment the event is handled.
  control->OnKeyDown = [&](TObject*, WORD&, TShiftState) { shiftDown.push_back(GetKeyState(VK_SHIFT) < 0); };
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { leftDown.push_back(GetKeyState(VK_LBUTTON) < 0); };
  // Shift arrives as a key press of its own before B, so this one click calls the handler twice,
  // both times with Shift down.
  QTest::keyClick(control->Widget(), Qt::Key_B, Qt::ShiftModifier);
  QTest::keyClick(control->Widget(), Qt::Key_B);
  QTest::mouseClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(shiftDown, (std::vector<bool>{true, true, false}));  // Shift itself, Shift+B, B
  EXPECT_EQ(leftDown, std::vector<bool>{true});
  // After the last release both keys must read as up again, so no state may stay behind from the
  // events.
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(CustomControlTest, TypedCharactersArriveInTheCodePage) {
  std::string typed;
  control->OnKeyPress = [&](TObject*, char& key) { typed += key; };
  QTest::keyClicks(control->Widget(), "a1");
  QTest::keyClick(control->Widget(), Qt::Key_Return);
  QTest::keySequence(control->Widget(), QKeySequence());  // nothing
  // The event is built by hand because the QTest key functions used above only type plain ASCII. Ф
  // must arrive as the single byte D4, its place in Windows-1251.
  QKeyEvent cyrillic(QEvent::KeyPress, 0x0424, Qt::NoModifier, QString::fromUtf8("Ф"));
  QCoreApplication::sendEvent(control->Widget(), &cyrillic);
  EXPECT_EQ(typed, std::string("a1\r\xD4"));
}

// A key-down handler that zeroes the key stops the key, not the character the press types;
// the character comes in the code page of the control's font character set. With Ctrl alone
// only control characters come.
TEST_F(CustomControlTest, ThePressTypesItsCharacterWhateverTheKeyDownHandlerDid) {
  // The character set decides the bytes that OnKeyPress receives: ą is B9 and ę is EA in
  // Windows-1250.
  control->SetFontCharset(EASTEUROPE_CHARSET);
  // Every press is cancelled here, so whatever lands in typed got there in spite of the key-down
  // handler.
  control->OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
  std::string typed;
  control->OnKeyPress = [&](TObject*, char& key) { typed += key; };
  const struct {
    int key;
    quint32 scanCode;
    Qt::KeyboardModifiers mods;
    const char16_t* text;
  } presses[] = {
      {0x104, 38, Qt::NoModifier, u"ą"},                           // AltGr+a on a Polish layout
      {0x118, 26, Qt::ControlModifier | Qt::AltModifier, u"ę"},    // AltGr taken for Ctrl+Alt
      {Qt::Key_Semicolon, 47, Qt::NoModifier, u";"},
      {Qt::Key_A, 38, Qt::ControlModifier, u""},                   // Ctrl+A without its text
      {Qt::Key_Semicolon, 47, Qt::ControlModifier, u";"},          // types nothing
      {Qt::Key_BracketLeft, 34, Qt::ControlModifier, u"\x1b"},
  };
  for (const auto& press : presses) {
    // The long constructor is used because it is the one that carries a scan code; the native key
    // and the native modifiers stay 0.
    QKeyEvent event(QEvent::KeyPress, press.key, press.mods, press.scanCode, 0, 0, QString::fromUtf16(press.text));
    QCoreApplication::sendEvent(control->Widget(), &event);
  }
  // Six presses give five characters. Ctrl+Alt counts as AltGr and types ę, Ctrl+A yields 01
  // although it brings no text, Ctrl with a semicolon is dropped, and Ctrl with the bracket keeps
  // its 1B.
  EXPECT_EQ(typed, std::string("\xB9\xEA;\x01\x1b"));
}

// A control that does not ask for characters keeps its keys from input methods.
TEST_F(CustomControlTest, InputMethodsServeOnlyControlsThatTakeCharacters) {
  auto* other = new PaintCounter(form);
  other->SetParent(form);
  // This answer to WM_GETDLGCODE is how a control asks for characters. The fixture's control sets
  // no such handler, and that is the one difference the test relies on.
  other->SetMessageHandler(WM_GETDLGCODE, [](TMessage& m) { m.Result = DLGC_WANTCHARS; });
  other->Widget()->setFocusPolicy(Qt::StrongFocus);
  // Only widgets of the active window can hold the focus, and the loop below asserts that each
  // control really gets it.
  form->Widget()->activateWindow();
  // Both controls are focused in turn before anything is compared, so the attributes are read
  // after each has been through a focus change. The casts give the braced list one element type.
  for (TControl* focused : {static_cast<TControl*>(control), static_cast<TControl*>(other)}) {
    focused->Widget()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(focused->Widget()->hasFocus());
  }
  EXPECT_FALSE(control->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(other->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(CustomControlTest, MouseButtonsArriveWithButtonAndShiftState) {
  const struct {
    Qt::MouseButton qt;
    Qt::KeyboardModifiers modifiers;
    TMouseButton button;
    TShiftState shift;
  } rows[] = {
      {Qt::LeftButton, Qt::NoModifier, mbLeft, ssLeft},
      {Qt::RightButton, Qt::ShiftModifier, mbRight, ssRight | ssShift},
      {Qt::MiddleButton, Qt::ControlModifier, mbMiddle, ssMiddle | ssCtrl},
  };
  for (const auto& row : rows) {
    std::vector<std::string> seen;
    control->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      seen.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
      seen.push_back("up " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    QTest::mouseClick(control->Widget(), row.qt, row.modifiers, QPoint(7, 4));
    // The button is no longer held when its release is reported, so only the modifiers remain. A
    // right click with Shift goes down with ssRight and ssShift and comes up with ssShift alone.
    const TShiftState keys = row.shift & (ssShift | ssCtrl | ssAlt);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "down " + std::to_string(row.button) + " " + std::to_string(row.shift) + " 7,4",
                        "up " + std::to_string(row.button) + " " + std::to_string(keys) + " 7,4"}))
        << "button " << row.qt;
  }
  std::vector<TShiftState> downs;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, int, int) { downs.push_back(s); };
  QTest::mouseDClick(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs.back(), ssLeft | ssDouble);
}

// Dragging holds the mouse: a move off the control's top-left still reaches it, with
// negative client coordinates, and so does the release.
TEST_F(CustomControlTest, AHeldButtonCapturesTheMouse) {
  std::vector<std::string> seen;
  control->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
    seen.push_back("move " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  control->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  QTest::mousePress(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseMove(control->Widget(), QPoint(-6, -4));
  QTest::mouseRelease(control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(-6, -4));
  // The move still reports the left button as held, and both positions lie left of and above the
  // control. Coordinates must therefore stay signed all the way to the handler.
  EXPECT_EQ(seen, (std::vector<std::string>{"move " + std::to_string(ssLeft) + " -6,-4", "up -6,-4"}));
}

// SetCapture holds the mouse with no button down as well, until ReleaseCapture.
TEST_F(CustomControlTest, SetCaptureHoldsTheMouseUntilReleased) {
  std::vector<std::string> seen;
  control->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
    seen.push_back(std::to_string(x) + "," + std::to_string(y));
  };
  // SetCapture returns the previous holder, and nobody held the mouse before.
  EXPECT_EQ(SetCapture(control->Handle()), nullptr);
  EXPECT_EQ(GetCapture(), control->Handle());
  // The move is sent to the form's widget and not to the control, so only the capture can bring it
  // to the control's handler.
  QTest::mouseMove(form->Widget(), QPoint(200, 150));
  // The expected point is the form's point less the offsets of the client widget and of the
  // control in it. With the client widget at 0,0 and the control at 10,10, it is 190,140.
  EXPECT_EQ(seen, std::vector<std::string>{
                      std::to_string(200 - control->Left() - form->ClientWidget()->x()) + "," +
                      std::to_string(150 - control->Top() - form->ClientWidget()->y())});
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  seen.clear();
  // The target differs from the last position, so that a real move happens and an empty list means
  // that it was not redirected.
  QTest::mouseMove(form->Widget(), QPoint(210, 160));
  EXPECT_TRUE(seen.empty());
}

TEST_F(CustomControlTest, TheWheelArrivesInUnitsOf120) {
  std::vector<int> deltas;
  control->OnMouseWheel = [&](TObject*, TShiftState, int delta, int, int, bool& handled) {
    deltas.push_back(delta);
    handled = true;
  };
  for (int notches : {1, -2}) {
    // Qt reports 120 per notch in the angle delta, the second of the two points; the pixel delta
    // stays empty. Two notches back in one event must arrive as one call with -240, not as two.
    QWheelEvent wheel(QPointF(5, 5), control->Widget()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(control->Widget(), &wheel);
  }
  EXPECT_EQ(deltas, (std::vector<int>{120, -240}));
}

// The canvas is the back surface's at any time: what it draws outside Paint lies in the
// surface's bytes at once, and a paint without anything marked leaves them.
TEST_F(CustomControlTest, TheCanvasDrawsOnTheBackSurfaceOutsidePaint) {
  control->painted.clear();
  TCanvas& canvas = *control->Canvas();
  // A TColor holds blue, green and red from the high byte down: blue 12, green 34, red 56.
  canvas.Brush.Color = 0x123456;
  // Right and bottom are exclusive, so this fills just the pixels (2, 3) and (3, 3).
  canvas.FillRect(Rect(2, 3, 4, 4));
  const TDibSurface surface = canvas.Surface();
  ASSERT_EQ(surface.Width, 40);
  ASSERT_EQ(surface.Height, 30);
  ASSERT_EQ(surface.BitCount, 32);
  // Pixel 2 of the row starts at byte 8, with four bytes to a pixel. The bytes are read with no
  // Update in between, so the drawing has to be in memory already.
  EXPECT_EQ(surface.Row(3)[2 * 4 + 0], 0x12);  // blue, green, red
  EXPECT_EQ(surface.Row(3)[2 * 4 + 1], 0x34);
  EXPECT_EQ(surface.Row(3)[2 * 4 + 2], 0x56);
  EXPECT_EQ(canvas.Pixels(3, 3), 0x123456);
  // The first pixel right of the filled area still has the background colour, which shows that the
  // right edge is not painted.
  EXPECT_EQ(canvas.Pixels(4, 3), ColorToRGB(clBtnFace));
  // With nothing marked, Update must neither call Paint nor clear the surface, or the drawing made
  // outside Paint would be lost.
  control->Update();
  EXPECT_TRUE(control->painted.empty());
  EXPECT_EQ(canvas.Pixels(3, 3), 0x123456);
  const QImage shown = control->Widget()->grab().toImage();
  // QColor takes red first, so the bytes of 0x123456 appear in reverse order here.
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(0x56, 0x34, 0x12));
}

// A small control's rows are copied on the interface thread, a large one's shared among the
// row helpers; both must land in the same place.
TEST_F(CustomControlTest, RepaintsWriteTheSurfaceIntoTheWindowWhereTheControlLiesAndOnlyThere) {
  for (const QSize size : {QSize(40, 30), QSize(480, 400)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
    // The window is made 40 pixels larger each way, so the control at 10,10 is not cut off at
    // either size.
    form->SetBounds(0, 0, size.width() + 40, size.height() + 40);
    control->SetBounds(10, 10, size.width(), size.height());
    app.ProcessMessages();  // the window exposed, so that repaints reach its back store
    // The surface is fetched after the resize, as its size has to follow the control's; the
    // assertion below guards the loops that write through it.
    const TDibSurface surface = control->Canvas()->Surface();
    ASSERT_EQ(surface.Width, size.width());
    // Writes straight into the surface's rows, going round the canvas. Nothing is marked by this,
    // so the window keeps its old pixels until a repaint is asked for.
    const auto fill = [&](auto colour) {
      for (int y = 0; y < surface.Height; ++y) {
        for (int x = 0; x < surface.Width; ++x) {
          const QRgb c = colour(x, y);
          std::uint8_t* p = surface.Row(y) + x * 4;
          p[0] = static_cast<std::uint8_t>(qBlue(c));
          p[1] = static_cast<std::uint8_t>(qGreen(c));
          p[2] = static_cast<std::uint8_t>(qRed(c));
          p[3] = 255;
        }
      }
    };
    // The three channels change differently with x and y, so shifted, swapped or mirrored rows
    // show up. Pixel (3, 2), for instance, has red 15, green 14 and blue 5.
    const auto pattern = [](int x, int y) { return qRgb((x * 5) & 255, (y * 7) & 255, (x + y) & 255); };
    fill(pattern);
    control->Widget()->repaint();
    QWidget* window = control->Widget()->window();
    QPaintDevice* device = window->backingStore()->paintDevice();
    // The cast on the next line holds only for a back store that is a QImage, so the device type
    // is asserted first.
    ASSERT_EQ(device->devType(), QInternal::Image);
    // A reference and not a copy: the second count below must see what the partial repaint wrote
    // into the same image.
    const QImage& shown = *static_cast<QImage*>(device);
    ASSERT_EQ(shown.format(), QImage::Format_RGB32);  // the surface's own: its rows are copied
    const QPoint at = control->Widget()->mapTo(window, QPoint(0, 0));
    // If the control lay at the window's origin, copying to the wrong offset could go unnoticed.
    ASSERT_NE(at, QPoint(0, 0));
    int wrong = 0;
    const auto countWrong = [&](auto colour) {
      // Mismatches are counted and compared once, since an expectation per pixel could print up to
      // 192000 failures at the larger size.
      for (int y = 0; y < surface.Height; ++y)
        for (int x = 0; x < surface.Width; ++x) wrong += shown.pixel(at + QPoint(x, y)) != colour(x, y);
    };
    countWrong(pattern);
    EXPECT_EQ(wrong, 0) << "whole";
    // A repaint of a part writes that part alone.
    fill([](int, int) { return qRgb(0, 0, 0); });
    // Covers x 5 to 8 and y 6 to 8, well inside both sizes.
    const QRect part(5, 6, 4, 3);
    control->Widget()->repaint(part);
    wrong = 0;
    // The whole surface is black by now, so any pixel outside the part that no longer shows the
    // pattern was written without being asked for.
    countWrong([&](int x, int y) { return part.contains(x, y) ? qRgb(0, 0, 0) : pattern(x, y); });
    EXPECT_EQ(wrong, 0) << "part";
  }
}

TEST_F(CustomControlTest, InvalidateRectPaintsWhatWasMarkedAfterClearingIt) {
  control->painted.clear();
  // The surface is blackened first, so that a cleared pixel can be told from an untouched one by
  // its colour.
  control->Canvas()->Brush.Color = clBlack;
  control->Canvas()->FillRect(Rect(0, 0, 40, 30));
  control->InvalidateRect(Rect(5, 6, 9, 8));
  // The right edge 60 is cut to 40. Together with the first rectangle this gives the bounds 5,2 to
  // 40,8, and both marks lead to a single Paint.
  control->InvalidateRect(Rect(30, 2, 60, 4));  // cut to the client area
  control->Update();
  ASSERT_EQ(control->painted.size(), 1u);
  const TRect r = control->painted[0];
  EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}), std::vector<int>({5, 2, 40, 8}));
  // Pixel (5, 2) lies in neither marked rectangle but inside their common bounds, so it is cleared
  // too. Its neighbours at x 4 and at y 8 lie just outside and stay black.
  EXPECT_EQ(control->Canvas()->Pixels(5, 2), ColorToRGB(clBtnFace));
  EXPECT_EQ(control->Canvas()->Pixels(4, 2), clBlack);
  EXPECT_EQ(control->Canvas()->Pixels(5, 8), clBlack);
}

TEST_F(CustomControlTest, ScrollWindowMovesThePixelsAndMarksWhatItUncovers) {
  const struct {
    const char* name;
    int dx, dy;
    // Scrolling both ways uncovers an L: here two columns on the left and three rows at the top.
    // The rectangle around that L is the whole control, which is why the last row expects 0,0 to
    // 40,30.
    TRect strip;     // what must be painted anew
    TPoint from, to;  // a marked pixel's place before and after
  } rows[] = {
      {"up", 0, -5, {0, 25, 40, 30}, {3, 12}, {3, 7}},
      {"down", 0, 4, {0, 0, 40, 4}, {3, 12}, {3, 16}},
      {"left", -6, 0, {34, 0, 40, 30}, {13, 12}, {7, 12}},
      {"right and down", 2, 3, {0, 0, 40, 30}, {3, 12}, {5, 15}},
  };
  for (const auto& row : rows) {
    control->Canvas()->Brush.Color = clBlack;
    control->Canvas()->FillRect(Rect(0, 0, 40, 30));
    control->Canvas()->SetPixels(row.from.x, row.from.y, 0x0000FF);
    // Works off anything still marked and then empties the list, so that the one paint expected
    // below comes from the scroll alone.
    control->Update();
    control->painted.clear();
    control->ScrollWindow(row.dx, row.dy);
    // The moved pixel is read before Update. In the last row the whole surface is painted anew,
    // and the clearing before Paint would wipe the pixel out.
    EXPECT_EQ(control->Canvas()->Pixels(row.to.x, row.to.y), 0x0000FF) << row.name;
    control->Update();
    ASSERT_EQ(control->painted.size(), 1u) << row.name;
    const TRect r = control->painted[0];
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}),
              std::vector<int>({row.strip.Left, row.strip.Top, row.strip.Right, row.strip.Bottom}))
        << row.name;
  }
}

// The control character is the letter's place in the alphabet: C is the third and gives 03, Z the
// 26th and gives 1A. Shift held along with Ctrl makes no difference.
TEST_F(CustomControlTest, CtrlWithALetterTypesItsControlCharacter) {
  std::string typed;
  control->OnKeyPress = [&](TObject*, char& key) { typed += key; };
  QTest::keyClick(control->Widget(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(control->Widget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(typed, std::string("\x03\x1A"));
}

TEST_F(CustomControlTest, CursorIdsBecomeToolkitCursors) {
  const struct {
    TCursor id;
    Qt::CursorShape shape;
  } rows[] = {
      {crArrow, Qt::ArrowCursor},       {crHandPoint, Qt::PointingHandCursor}, {crCross, Qt::CrossCursor},
      {crIBeam, Qt::IBeamCursor},       {crSizeAll, Qt::SizeAllCursor},        {crHourGlass, Qt::WaitCursor},
      {crSizeWE, Qt::SizeHorCursor},    {crSizeNS, Qt::SizeVerCursor},
  };
  // The id is read back from the control and the shape from the widget, since a wrong mapping
  // would still return the right id.
  for (const auto& row : rows) {
    control->SetCursor(row.id);
    EXPECT_EQ(control->Cursor(), row.id);
    EXPECT_EQ(control->Widget()->cursor().shape(), row.shape) << "cursor " << row.id;
  }
  control->SetCursor(crDefault);
  // The default cursor is no shape of its own: the widget must drop its cursor altogether, so that
  // Qt shows the parent's again.
  EXPECT_FALSE(control->Widget()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(CustomControlTest, ScreenCursorsShowTheirPictureAndHotSpot) {
  constexpr TCursor kId = 4711;
  EXPECT_FALSE(HasScreenCursor(crArrow));  // stock cursors are the toolkit's own
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(16, 8);
  for (int y = 0; y < 8; ++y) {
    auto* row = static_cast<std::uint32_t*>(picture.ScanLine(y));
    // The top byte is alpha: FF000000 is opaque black, and 0 is fully transparent. The two differ
    // in alpha alone, so the picture only survives if alpha is carried over.
    for (int x = 0; x < 16; ++x) row[x] = y == 0 ? 0xFF000000u : 0u;  // an opaque black top row
  }
  SetScreenCursor(kId, picture, 3, 2);
  EXPECT_TRUE(HasScreenCursor(kId));
  control->SetCursor(kId);
  const QCursor shown = control->Widget()->cursor();
  ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
  // The hot spot lies off the origin and has different x and y, so a lost or swapped pair is
  // noticed.
  EXPECT_EQ(shown.hotSpot(), QPoint(3, 2));
  const QImage image = shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(image.size(), QSize(16, 8));
  // One pixel from the opaque top row and one from the clear bottom row show that the picture is
  // neither upside down nor without its alpha.
  EXPECT_EQ(image.pixel(5, 0), 0xFF000000u);
  EXPECT_EQ(qAlpha(image.pixel(5, 7)), 0);
}

// Subclasses see the mouse and the focus before the events fire.
class InputWatcher : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> seen;

 protected:
  // Records first and calls the base class second. That order puts the entry ahead of the one
  // OnMouseDown adds.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    seen.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    TCustomControl::MouseDown(button, shift, x, y);
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    TCustomControl::MouseMove(shift, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    seen.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    TCustomControl::MouseUp(button, shift, x, y);
  }
  void FocusChanged(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

TEST_F(CustomControlTest, MouseAndFocusReachOverridesBeforeTheEvents) {
  auto* watcher = new InputWatcher(form);
  // Placed to the right of the fixture's control, which ends at x 50, so the two do not overlap.
  watcher->SetBounds(60, 10, 40, 30);
  watcher->SetParent(form);
  watcher->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { watcher->seen.push_back("OnMouseDown"); };
  QTest::mousePress(watcher->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 5));
  QTest::mouseMove(watcher->Widget(), QPoint(6, 7));
  QTest::mouseRelease(watcher->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 7));
  // Only the press has a handler attached, so OnMouseDown is the one event entry, directly behind
  // the override that came before it.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"down 4,5", "OnMouseDown", "move 6,7", "up 6,7"}));
  watcher->seen.clear();
  // Focus events reach the widgets of the active window.
  form->Widget()->activateWindow();
  // Activation may need the event loop, and the assertion after it stops the test early if the
  // window system did not grant it.
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->Widget()->isActiveWindow());
  EXPECT_TRUE(watcher->CanFocus());
  watcher->SetFocus();
  EXPECT_TRUE(watcher->Focused());
  // Giving the focus to another control is what takes it from the watcher, so the list must hold
  // exactly one gain and one loss.
  control->SetFocus();
  EXPECT_FALSE(watcher->Focused());
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"focus", "blur"}));
  // A hidden control cannot take the focus, although nothing else about it has changed since
  // CanFocus said yes.
  watcher->SetVisible(false);
  EXPECT_FALSE(watcher->CanFocus());
}

TEST_F(CustomControlTest, ThePointerPositionConvertsToClientCoordinates) {
  // The client point 7,9 is turned into a screen point by Qt and back by ScreenToClient, so the
  // test holds wherever the window was placed.
  const QPoint global = control->Widget()->mapToGlobal(QPoint(7, 9));
  // This moves the real pointer. Asserting the result keeps the comparisons below from running on
  // a position that was never set.
  ASSERT_TRUE(SetCursorPos(global.x(), global.y()));
  TPoint at;
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_EQ(at, (TPoint{global.x(), global.y()}));
  EXPECT_EQ(control->ScreenToClient(at), (TPoint{7, 9}));
}

}  // namespace
