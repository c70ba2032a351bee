// Standard controls driven as a user drives them, and exceptions that leave handlers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "platform/rtl/core/SysUtils.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ListBoxes.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/controls/TrackBars.h"
#include "tests/support/AppArgs.h"

namespace {

// Drives controls through the Qt widgets beneath them with made-up keys and clicks, and through
// their own setters, then compares the resulting state with the handlers that ran. The fixture
// gives every test a new application and form. Handlers capture locals of the test by reference
// and count or record their calls, so what a test does before assigning a handler goes unrecorded.
// Tests that send keys or mouse clicks show the form first.
class StdCtrlsTest : public ::testing::Test {
 protected:
  // The form needs a constructed application; app_ is a member, so it exists before SetUp runs.
  void SetUp() override { form_ = new TForm(&app_); }
  TApplication app_{app_args::argc, app_args::argv};
  TForm* form_;
};

TEST_F(StdCtrlsTest, ComboBoxReportsOnlyTheUsersChoice) {
  auto* box = new TComboBox(form_);
  box->SetParent(form_);
  for (const char* item : {"NONE", "COM-Port", "LPT Port"}) box->Add(item);
  int changes = 0;
  // Assigned after the three Add calls, so the count starts with the selections below.
  box->OnChange = [&](TObject*) { ++changes; };
  box->SetItemIndex(1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(box->ItemIndex(), 1);
  box->SetItemIndex(7);  // out of range: no selection, as a list box has none
  EXPECT_EQ(box->ItemIndex(), -1);
  form_->Show();
  box->Combo()->setFocus();
  // Gives the Down key a known start: from entry 0 it moves to entry 1. This call adds nothing to
  // the count, so the single change expected below belongs to the key.
  box->SetItemIndex(0);
  QTest::keyClick(box->Combo(), Qt::Key_Down);
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
  // Replaces the last entry in place with a text that entry 0 already has: duplicates are kept and
  // the count stays at three.
  box->SetItem(2, "NONE");
  EXPECT_EQ(box->Item(2), "NONE");
  EXPECT_EQ(box->Count(), 3);
}

TEST_F(StdCtrlsTest, MaskEditTakesFourLettersOrDigits) {
  auto* edit = new TMaskEdit(form_);
  edit->SetParent(form_);
  edit->SetEditMask("AAAA;1;_");
  edit->SetText("03BC");
  EXPECT_EQ(edit->Text(), "03BC");
  // Empties the field so that the typed characters do not compete with the four already filling
  // the mask.
  edit->SetText("");
  form_->Show();
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  line->setFocus();
  // Typing goes in at the cursor, so it has to stand at the first mask position.
  line->setCursorPosition(0);
  // The hyphen fits no position and is dropped; 3, 7, x and 8 fill the four places, and z finds
  // none left.
  QTest::keyClicks(line, "3-7x8z");
  EXPECT_EQ(edit->Text(), "37x8");
}

TEST_F(StdCtrlsTest, EditKeepsAtMostMaxLengthCharacters) {
  auto* edit = new TEdit(form_);
  edit->SetParent(form_);
  edit->SetMaxLength(16);
  form_->Show();
  edit->Widget()->setFocus();
  // Nineteen characters are typed; the limit of 16 cuts the text after the second "XX0", spaces
  // included.
  QTest::keyClicks(edit->Widget(), "de XX0XXX de XX0XXX");
  EXPECT_EQ(edit->Text(), "de XX0XXX de XX0");
}

TEST_F(StdCtrlsTest, CheckBoxLabelAndButtonClicks) {
  auto* box = new TCheckBox(form_);
  box->SetParent(form_);
  box->SetCaption("Reverse");
  auto* label = new TLabel(form_);
  label->SetParent(form_);
  label->SetCaption("www.example.org");
  auto* button = new TButton(form_);
  button->SetParent(form_);
  std::vector<TObject*> clicked;
  // The explicit list type converts three different control classes to their common base, so one
  // loop can give them all the same handler.
  for (TControl* c : std::initializer_list<TControl*>{box, label, button}) {
    c->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
  }
  form_->Show();
  QTest::mouseClick(box->Widget(), Qt::LeftButton);
  QTest::mouseClick(label->Widget(), Qt::LeftButton);
  QTest::mouseClick(button->Widget(), Qt::LeftButton);
  EXPECT_TRUE(box->Checked());
  // Compares senders as well as order: each control must pass itself, once per click.
  EXPECT_EQ(clicked, (std::vector<TObject*>{box, label, button}));
}

TEST_F(StdCtrlsTest, ALabelShowsItsCaptionWithoutAcceleratorMarks) {
  auto* label = new TLabel(form_);
  label->SetParent(form_);
  // A single mark vanishes and a doubled one shows as one character. In "&&&x" the first two give
  // "&" and the third marks the x, leaving "&x"; a mark at the very end has nothing to mark and is
  // dropped too.
  const std::pair<const char*, const char*> cases[] = {
      {"&Compression:", "Compression:"}, {"R&&D", "R&D"}, {"end&", "end"}, {"&&&x", "&x"}, {"plain", "plain"}};
  for (const auto& [caption, shown] : cases) {
    label->SetCaption(caption);
    EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text().toStdString(), shown) << caption;
  }
}

TEST_F(StdCtrlsTest, TabSheetsHoldTheirControls) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  auto* first = new TTabSheet(pages);
  first->SetCaption("Interface");
  auto* second = new TTabSheet(pages);
  second->SetCaption("CW-ID");
  auto* box = new TCheckBox(form_);
  // The form is the owner but the sheet is the parent; the widget's place below must follow the
  // parent.
  box->SetParent(second);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->Tabs()->tabText(1), "CW-ID");
  EXPECT_EQ(box->Widget()->parentWidget(), second->Widget());
}

// A page is its page control's child: its caption, its controls' captions, hints and list
// entries show in the form's code page, and its buttons reach the form.
TEST_F(StdCtrlsTest, APageSpeaksItsFormsCodePage) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  auto* page = new TTabSheet(pages);
  page->SetCaption("\xC1\xED\xF4\xDF\xE8\xE5\xF3\xE7");  // Windows-1253
  auto* label = new TLabel(form_);
  label->SetParent(page);
  label->SetCaption("\xD6\xF9\xF4\xE5\xE9\xED\xFC\xF4\xE7\xF4\xE1");
  label->SetHint("\xCA\xEB\xE5\xDF\xE4\xF9\xEC\xE1");
  auto* list = new TListBox(form_);
  list->SetParent(page);
  // Comes after the captions and the hint but before the list entry, so the test covers both text
  // already set, which must be shown anew, and text added later.
  form_->SetFontCharset(GREEK_CHARSET);
  list->Add("\xCA\xFC\xEA\xEA\xE9\xED\xEF");
  EXPECT_EQ(page->Parent(), pages);
  EXPECT_EQ(pages->Tabs()->tabText(0), QString::fromUtf8("Αντίθεση"));
  EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text(), QString::fromUtf8("Φωτεινότητα"));
  EXPECT_EQ(label->Widget()->toolTip(), QString::fromUtf8("Κλείδωμα"));
  EXPECT_EQ(static_cast<QListWidget*>(list->Widget())->item(0)->text(), QString::fromUtf8("Κόκκινο"));

  auto* cancel = new TButton(form_);
  cancel->SetParent(page);
  cancel->SetCancel(true);
  // The button sits two levels below the form, in a page of the page control, and must still
  // register with the form itself.
  EXPECT_EQ(form_->CancelControl, cancel);
}

// Its pages leave the tabs as it goes: that is no page change of a user's.
TEST_F(StdCtrlsTest, FreeingAPageControlRunsNoPageHandler) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  new TTabSheet(pages);
  new TTabSheet(pages);
  form_->Show();
  int changes = 0;
  pages->OnChanging = [&](TObject*) { ++changes; };
  pages->OnChange = [&](TObject*) { ++changes; };
  // Going through Qt's tab bar counts as the user's act, unlike SetActivePageIndex. It runs
  // OnChanging and OnChange once each, hence the two changes.
  pages->Tabs()->tabBar()->setCurrentIndex(1);
  ASSERT_EQ(changes, 2);
  // Deleted with both handlers still attached and page 1 active, so a page switch during
  // destruction would raise the count.
  delete pages;
  EXPECT_EQ(changes, 2);
}

TEST_F(StdCtrlsTest, ChangesMadeInCodeFireTheEventsOfEditsTrackBarsAndCheckBoxesOnly) {
  auto* edit = new TEdit(form_);
  auto* track = new TTrackBar(form_);
  track->SetRange(0, 100);
  auto* box = new TCheckBox(form_);
  auto* combo = new TComboBox(form_);
  combo->Add("RGB");
  combo->Add("YCbCr");
  auto* pages = new TPageControl(form_);
  new TTabSheet(pages);
  new TTabSheet(pages);
  std::vector<std::string> fired;
  edit->OnChange = [&](TObject*) { fired.push_back("edit"); };
  track->OnChange = [&](TObject*) { fired.push_back("track"); };
  box->OnClick = [&](TObject*) { fired.push_back("box"); };
  combo->OnChange = [&](TObject*) { fired.push_back("combo"); };
  pages->OnChange = [&](TObject*) { fired.push_back("pages"); };
  edit->SetText("75");
  // Each value is set twice: the repeat changes nothing and must not fire, so every name appears
  // once in the expected list.
  edit->SetText("75");
  track->SetPosition(75);
  track->SetPosition(75);
  box->SetChecked(true);
  box->SetChecked(true);
  combo->SetItemIndex(1);
  pages->SetActivePageIndex(1);
  // Hides the page that is active at this point, which moves the selection back to page 0, again
  // without OnChange.
  pages->SetTabVisible(1, false);
  EXPECT_EQ(fired, (std::vector<std::string>{"edit", "track", "box"}));
  EXPECT_EQ(pages->ActivePageIndex(), 0);
}

TEST_F(StdCtrlsTest, AUsersPageChangeRunsChangingThenChange) {
  auto* pages = new TPageControl(form_);
  pages->SetParent(form_);
  new TTabSheet(pages);
  new TTabSheet(pages);
  std::vector<std::string> fired;
  pages->OnChanging = [&](TObject*) { fired.push_back("changing"); };
  // Records the index as seen inside the handler: "change 1" proves the new page is already active
  // when OnChange runs.
  pages->OnChange = [&](TObject*) { fired.push_back("change " + std::to_string(pages->ActivePageIndex())); };
  form_->Show();
  pages->Tabs()->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"changing", "change 1"}));
}

TEST_F(StdCtrlsTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  std::vector<std::string> shown;
  // Takes the place of the message box, so no dialog waits for a click, and answers as if OK were
  // pressed.
  SetMessageBoxHook([&](const AnsiString& text, const AnsiString&, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  app_.Title = "Tolvane";
  auto* button = new TButton(form_);
  button->SetParent(form_);
  button->OnClick = [](TObject*) { throw Exception("Cannot create file \"TOLVANE.INI\""); };
  // The exception has to be caught within this call; if it escaped, the test would fail here and
  // the hook would stay installed.
  button->Click();
  // The hook holds a reference to the local vector, so it must be removed before the test returns.
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Cannot create file \"TOLVANE.INI\""});
}

}  // namespace
