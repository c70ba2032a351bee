// Forms, menus, buttons, status bar and Windows-1251 captions on the toolkit.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/QtText.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/support/AppArgs.h"

namespace {

// Each direction is checked on its own word. The escapes hold one byte per letter, D1 F2 E0 F0 F2,
// and F2 occurs twice because т does.
TEST(QtText, Windows1251CaptionsBecomeCyrillic) {
  EXPECT_EQ(ToQString("\xD1\xF2\xE0\xF0\xF2"), QString::fromUtf8("Старт"));
  EXPECT_EQ(FromQString(QString::fromUtf8("Непрер")), std::string("Непрер"_ansi));
}

// What a label, a button and an edit show, read back from the toolkit.
QString LabelText(TControl* control) { return static_cast<QLabel*>(control->Widget())->text(); }
// Like LabelText, this casts without a check, so Widget() must really be a QPushButton; with
// another kind of widget the behaviour is undefined.
QString ButtonText(TControl* control) { return static_cast<QPushButton*>(control->Widget())->text(); }

// Captions are handed over as raw bytes, and the character set decides which letters they become.
// The test reads the text back from the Qt widgets, because Caption bytes alone would look the
// same in every code page.
TEST(FontCharset, TextsShowInTheirFormsCodePage) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetFontCharset(GREEK_CHARSET);
  // Captioned before it is placed: placing it shows the text in the form's code page.
  auto* label = new TLabel(form);
  // The bytes are set while the label has no parent, so nothing yet says that they are Greek.
  // Under 1253 D0 is Π, F1 is ρ and DC is ά.
  label->SetCaption("\xD0\xF1\xEF\xE5\xF0\xDC\xE8\xE5\xF3\xE7");  // Windows-1253
  label->SetParent(form);
  EXPECT_EQ(LabelText(label), QString::fromUtf8("Προεπάθεση"));
  form->SetCaption("\xC5\xED\xF4\xDC\xEE\xE5\xE9");
  EXPECT_EQ(form->Widget()->windowTitle(), QString::fromUtf8("Εντάξει"));

  // A changed character set shows every text again, the children's too.
  auto* button = new TButton(form);
  button->SetParent(form);
  // The d is written as \x64 because a plain d is a hex digit and would be swallowed by the escape
  // \xB9 before it. The form is still Greek here, so B9 is not yet shown as ą.
  button->SetCaption("Podgl\xB9\x64");  // Windows-1250
  // The set changes after the caption was given, so the button can only show ą if the stored bytes
  // are decoded again for the child.
  form->SetFontCharset(EASTEUROPE_CHARSET);
  EXPECT_EQ(ButtonText(button), QString::fromUtf8("Podgląd"));

  // A control's own character set wins over its parent's.
  auto* russian = new TLabel(form);
  // The own set is given before the label is placed, so placing it under an East European form
  // must not replace it.
  russian->SetFontCharset(RUSSIAN_CHARSET);
  russian->SetParent(form);
  // Under the form's 1250 the same bytes would start with Ń and ň, so the Cyrillic result proves
  // which set was used.
  russian->SetCaption("\xD1\xF2\xE0\xF0\xF2");
  EXPECT_EQ(LabelText(russian), QString::fromUtf8("Старт"));

  // What is typed comes back in the code page it is shown in; a letter it lacks becomes '?'.
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  // In 1250 C6 is Ć, F3 is ó and B3 is ł. The w may follow the last escape directly, since it is
  // not a hex digit.
  edit->SetText("\xC6\xF3\xB3w");
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->text(), QString::fromUtf8("Ćółw"));
  EXPECT_EQ(edit->Text(), "\xC6\xF3\xB3w");
  // Setting the text on the Qt widget goes round SetText, just as typing does, so Text() has to
  // encode it from Unicode.
  static_cast<QLineEdit*>(edit->Widget())->setText(QString::fromUtf8("żДa"));
  // ż becomes BF, Д has no place in 1250 and turns into '?', and a stays as it is: three letters
  // in, three bytes out.
  EXPECT_EQ(edit->Text(), "\xBF?a");
}

// Radio items under one parent exclude each other by GroupIndex, not by being neighbours. Both the
// item's own flag and the Qt action behind it are checked, as the two must stay in step.
TEST(Menu, ARadioItemUnchecksOnlyItsGroup) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* menu = new TMainMenu(form);
  auto* top = new TMenuItem(form);
  menu->Add(top);
  TMenuItem* items[4];
  for (int i = 0; i < 4; ++i) {
    items[i] = new TMenuItem(form);
    items[i]->RadioItem = true;
    // Items 0, 1 and 2 share group 7, and item 3 is alone in group 8 under the same parent.
    items[i]->GroupIndex = i < 3 ? 7 : 8;
    top->Add(items[i]);
  }
  items[0]->SetChecked(true);
  items[3]->SetChecked(true);
  // This call decides the test: checking item 1 must clear item 0, which shares group 7, and leave
  // item 3 checked in group 8.
  items[1]->SetChecked(true);
  EXPECT_FALSE(items[0]->Checked());
  EXPECT_TRUE(items[1]->Checked());
  EXPECT_FALSE(items[2]->Checked());
  EXPECT_TRUE(items[3]->Checked());  // another group
  EXPECT_TRUE(items[1]->Action()->isChecked());
  EXPECT_FALSE(items[0]->Action()->isChecked());
}

// A checkable QAction flips its own mark when it is triggered. The test makes sure that this flip
// does not survive on a radio item whose handler leaves the mark alone.
TEST(Menu, TriggeringAnItemRunsItsHandlerAndLeavesCheckMarksToIt) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* menu = new TMainMenu(form);
  auto* top = new TMenuItem(form);
  menu->Add(top);
  auto* item = new TMenuItem(form);
  item->RadioItem = true;
  top->Add(item);
  int clicks = 0;
  item->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, item);
    ++clicks;
  };
  // Triggering the action takes the route of a user's choice in the menu, where calling OnClick
  // directly would skip the toolkit.
  item->Action()->trigger();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(item->Checked());
  EXPECT_FALSE(item->Action()->isChecked());
  item->SetVisible(false);
  EXPECT_FALSE(item->Action()->isVisible());
}

TEST(Menu, ItemsShowTheirFormsCodePage) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetFontCharset(ANSI_CHARSET);
  auto* menu = new TMainMenu(form);
  // The owner is the menu and not the form, so the form's character set has to be found through
  // the menu.
  auto* file = new TMenuItem(menu);  // owned through the menu
  menu->Add(file);
  auto* close = new TMenuItem(form);
  file->Add(close);
  form->SetMenu(menu);
  file->SetCaption("&Datei");
  // The literal is cut in two because the e after \xDF is a hex digit and would become part of the
  // escape. DF is ß in 1252.
  close->SetCaption("Schlie\xDF" "en");  // Windows-1252
  EXPECT_EQ(close->Action()->text(), QString::fromUtf8("Schließen"));

  // A changed character set shows the items again, the submenu's too.
  file->SetCaption("\xC1\xF1\xF7\xE5\xDF\xEF");  // Windows-1253
  // Both captions now hold Greek bytes while the form is still on ANSI_CHARSET. DF, which was ß a
  // moment ago, has to become ί once the set changes, with no caption being set again.
  close->SetCaption("\xCA\xEB\xE5\xDF\xF3\xE9\xEC\xEF");
  form->SetFontCharset(GREEK_CHARSET);
  EXPECT_EQ(file->Action()->text(), QString::fromUtf8("Αρχείο"));
  EXPECT_EQ(close->Action()->text(), QString::fromUtf8("Κλείσιμο"));
}

// A shown form with key preview on, whose focused button receives the keys.
class KeyPreviewForm : public ::testing::Test {
 protected:
  // The members below are already built when this body runs. The handlers only record the key and
  // leave it unchanged, so the preview does not keep it from the button.
  KeyPreviewForm() {
    form->KeyPreview = true;
    button->SetParent(form);
    form->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    form->OnKeyUp = [this](TObject*, WORD& key, TShiftState) { releases.push_back(key); };
    form->Show();
    button->Button()->setFocus();
  }

  // Members are initialised in the order of their declaration. The application has to come first,
  // since Qt needs it before any widget is made, and the form has to exist before the button it
  // owns.
  TApplication app{app_args::argc, app_args::argv};
  TForm* form = new TForm(&app);
  TBitBtn* button = new TBitBtn(form);
  std::vector<WORD> keys;
  std::vector<WORD> releases;
};

// A click is a press and a release, and only the press goes into keys. Qt passes an ignored key
// event on to the parent widgets, so the exact one-element list also shows that the form does not
// count F1 twice.
TEST_F(KeyPreviewForm, SeesKeysBeforeTheFocusedControl) {
  QTest::keyClick(button->Button(), Qt::Key_F1);
  EXPECT_EQ(keys, std::vector<WORD>{VK_F1});
}

// Synthesised presses carry no timestamp and may be built at one address: each press is
// still previewed once, whether it is clicked or only pressed, on a control or on the form.
TEST_F(KeyPreviewForm, SeesEveryPressOfARun) {
  // Function keys have consecutive virtual key codes, so F2 and F3 are counted up from F1.
  const WORD f1 = VK_F1, f2 = VK_F1 + 1, f3 = VK_F1 + 2;
  using Send = void (*)(QWidget*, Qt::Key);
  // The QTest functions are overloaded and have default arguments, so lambdas without captures
  // give them the one plain signature that the table can store.
  const Send click = [](QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); };
  const Send press = [](QWidget* widget, Qt::Key key) { QTest::keyPress(widget, key); };
  const struct {
    const char* name;
    Send send;
    QWidget* target;
  } rows[] = {
      {"clicks on the control", click, button->Button()},
      {"presses on the control", press, button->Button()},
      {"clicks on the form", click, form->Widget()},
      {"presses on the form", press, form->Widget()},
  };
  for (const auto& row : rows) {
    keys.clear();
    // The run holds changes as well as direct repeats. A filter that dropped equal neighbours
    // would leave F1 F2 F3 F1, four entries in place of six.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F3, Qt::Key_F1, Qt::Key_F1}) {
      row.send(row.target, key);
    }
    EXPECT_EQ(keys, (std::vector<WORD>{f1, f2, f3, f3, f1, f1})) << row.name;
  }
}

// Releases are counted like presses, even those with no press before them: three clicks and two
// bare releases must give five entries.
TEST_F(KeyPreviewForm, SeesEveryReleaseOfARun) {
  const WORD f1 = VK_F1, f2 = VK_F1 + 1;
  // The cast gives both entries the same pointer type, without which the type of the braced list
  // could not be deduced.
  for (QWidget* target : {static_cast<QWidget*>(button->Button()), form->Widget()}) {
    releases.clear();
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F2}) QTest::keyClick(target, key);
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F1}) QTest::keyRelease(target, key);
    EXPECT_EQ(releases, (std::vector<WORD>{f1, f2, f2, f1, f1})) << (target == form->Widget() ? "form" : "control");
  }
}

TEST(Form, ReturnClicksTheDefaultButton) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* button = new TBitBtn(form);
  button->SetParent(form);
  form->DefaultControl = button;
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  // The key goes to the form's widget and not to the button, so a click can only come about
  // through DefaultControl.
  QTest::keyClick(form->Widget(), Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
  // A disabled default button must swallow nothing and click nothing: the count stays at 1 after
  // the second Return.
  button->SetEnabled(false);
  QTest::keyClick(form->Widget(), Qt::Key_Return);
  EXPECT_EQ(clicks, 1);
}

TEST(Form, ActivationAndCloseQueryReachTheHandlers) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  int activations = 0;
  bool allow = false;
  int queries = 0;
  form->OnActivate = [&](TObject*) { ++activations; };
  // The answer is read from allow at each call, so the test can change the form's mind between two
  // closes without a new handler.
  form->OnCloseQuery = [&](TObject*, bool& canClose) {
    ++queries;
    canClose = allow;
  };
  form->Show();
  // Activation may arrive through the event loop some time after Show. The loop stops at the first
  // one and gives up after 20 rounds, so a missing activation fails the test and does not hang it.
  for (int i = 0; i < 20 && activations == 0; ++i) QCoreApplication::processEvents();
  EXPECT_GE(activations, 1);
  // The first close is refused while allow is false, so the window must stay visible; the second
  // is granted. Each close asks once, which makes two queries.
  form->Close();
  EXPECT_TRUE(form->Widget()->isVisible());
  allow = true;
  form->Close();
  EXPECT_FALSE(form->Widget()->isVisible());
  EXPECT_EQ(queries, 2);
}

TEST(Form, StayOnTopIsAWindowFlag) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  // The flag is read from the window itself in both directions, so going back to fsNormal has to
  // remove the hint again.
  form->SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(form->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  form->SetFormStyle(fsNormal);
  EXPECT_FALSE(form->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(Controls, BoundsAndBottomAlignment) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetBounds(315, 132, 385, 190);
  auto* button = new TBitBtn(form);
  // The bounds are given before the button has a parent and must survive being placed.
  button->SetBounds(25, 30, 150, 50);
  button->SetParent(form);
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  EXPECT_EQ(form->Width(), 385);
  EXPECT_EQ(form->Height(), 190);
  EXPECT_EQ(button->Left(), 25);
  EXPECT_EQ(button->Top(), 30);
  EXPECT_EQ(button->Width(), 150);
  EXPECT_EQ(button->Height(), 50);
  // The bar gets no bounds of its own: its place comes from its alignment. It is measured against
  // the client area, which need not be as large as the form's 385 by 190.
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
}

TEST(Controls, ConstraintsKeepTheLeastSize) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetConstraints({.MinWidth = 120, .MinHeight = 100});
  // Both sides ask for less than the minimum, so 60 by 50 must come out as 120 by 100.
  form->SetBounds(0, 0, 60, 50);
  EXPECT_EQ(form->Width(), 120);
  EXPECT_EQ(form->Height(), 100);
  EXPECT_EQ(form->Constraints().MinHeight, 100);
}

// A 10x6 glyph strip: left half red, right half blue, one distinct pixel in each half's top
// corner so that a mirrored or shifted copy shows, and white in the bottom-left corner of
// each half: the colour of the strip's bottom-left pixel is transparent in both pictures.
TEST(BitBtn, TwoGlyphsSplitIntoTheNormalAndTheDisabledPicture) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* button = new TBitBtn(form);
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(10, 6);
  QImage expected(10, 6, QImage::Format_ARGB32);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool key = y == 5 && (x == 0 || x == 5);
      // The low byte of a TColor is red and the third is blue, so 0x0000FF is red and 0xFF0000
      // blue. The marks in the top corners are green at x 0 and yellow at x 5.
      const TColor color = key ? clWhite : x == 0 && y == 0 ? 0x00FF00 : x == 5 && y == 0 ? 0x00FFFF : x < 5 ? 0x0000FF : 0xFF0000;
      strip.Canvas()->SetPixels(x, y, color);
      // QColor takes red first, so the bytes are unpacked from the low end up. The key pixels are
      // expected with alpha 0.
      expected.setPixelColor(x, y, key ? QColor(0, 0, 0, 0) : QColor(color & 0xFF, (color >> 8) & 0xFF, color >> 16));
    }
  }

  // With two glyphs the 10 pixel strip is cut into pictures of 5 pixels, the left for the normal
  // and the right for the disabled state.
  button->SetGlyph(strip, 2);
  EXPECT_EQ(button->Button()->iconSize(), QSize(5, 6));
  const QIcon icon = button->Button()->icon();
  // Images of different formats never compare equal, so the pixmaps are brought to the format of
  // expected first.
  const QImage normal = icon.pixmap(QSize(5, 6), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage disabled = icon.pixmap(QSize(5, 6), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(normal, expected.copy(0, 0, 5, 6));
  EXPECT_EQ(disabled, expected.copy(5, 0, 5, 6));

  // One glyph: the whole image is the picture, and the disabled one is derived from it.
  button->SetGlyph(strip, 1);
  // The full width is kept now. The white pixel at x 5 is still transparent, as it has the colour
  // of the strip's bottom-left pixel, so expected can be compared as a whole.
  EXPECT_EQ(button->Button()->iconSize(), QSize(10, 6));
  const QIcon whole = button->Button()->icon();
  EXPECT_EQ(whole.pixmap(QSize(10, 6), QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32), expected);
  // Pixel (6, 3) lies in the plain blue half, so any colour but blue there shows that the disabled
  // picture was changed.
  EXPECT_NE(whole.pixmap(QSize(10, 6), QIcon::Disabled).toImage().pixelColor(6, 3), QColor(Qt::blue));
}

TEST(SpeedButton, AGroupedButtonTogglesOnlyWhenAllMayBeUp) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* toggle = new TSpeedButton(form);
  int clicks = 0;
  toggle->OnClick = [&](TObject*) { ++clicks; };
  toggle->GroupIndex = 1;
  // In a group a button can normally not be lifted by clicking it again; this flag allows it. The
  // first click puts it down, the second lifts it, and both count as clicks.
  toggle->AllowAllUp = true;
  toggle->Button()->click();
  EXPECT_TRUE(toggle->Down());
  toggle->Button()->click();
  EXPECT_FALSE(toggle->Down());
  EXPECT_EQ(clicks, 2);

  auto* sticky = new TSpeedButton(form);
  // AllowAllUp keeps its default here, so the second click must leave the button down.
  sticky->GroupIndex = 1;
  sticky->Button()->click();
  sticky->Button()->click();
  EXPECT_TRUE(sticky->Down());
  // Without a group the button never stays down.
  auto* plain = new TSpeedButton(form);
  plain->SetDown(true);
  plain->Button()->click();
  EXPECT_FALSE(plain->Down());
}

TEST(ProgressBar, PositionStaysInItsRange) {
  TApplication app(app_args::argc, app_args::argv);
  auto* bar = new TProgressBar(&app);
  bar->SetRange(0, 100);
  bar->SetPosition(42);
  EXPECT_EQ(bar->Position(), 42);
  // A position beyond the range is ignored and not cut to the limit: 250 leaves 42 in place and
  // does not give 100.
  bar->SetPosition(250);
  EXPECT_EQ(bar->Position(), 42);
}

TEST(Application, HelpContextGoesToTheHandlerOrTheHelpFile) {
  TApplication app(app_args::argc, app_args::argv);
  // With neither a handler nor a help file set, the request is reported as not handled.
  EXPECT_FALSE(app.HelpContext(7));
  int asked = 0;
  // The handler's return value becomes the result of HelpContext, and the context number reaches
  // it unchanged.
  app.OnHelp = [&](int context) {
    asked = context;
    return true;
  };
  EXPECT_TRUE(app.HelpContext(7));
  EXPECT_EQ(asked, 7);
}

TEST(StatusBar, PanelsKeepWidthsAlignmentAndText) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  auto* bar = new TStatusBar(form);
  bar->AddPanel(60, taCenter);
  bar->AddPanel(70, taLeftJustify);
  bar->SetPanelText(1, AnsiString("Непрер"_ansi));
  EXPECT_EQ(bar->PanelCount(), 2);
  EXPECT_EQ(bar->Panel(0).Width, 60);
  EXPECT_EQ(bar->Panel(0).Alignment, taCenter);
  EXPECT_EQ(bar->Panel(1).Text, std::string("Непрер"_ansi));
  // Panels count from 0, so with two of them index 2 is the first invalid one. Writing there
  // throws and does not add a panel.
  EXPECT_THROW(bar->SetPanelText(2, "x"), std::out_of_range);
}

}  // namespace
