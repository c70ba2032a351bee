// Speed buttons in groups, up-downs, group boxes and panels, edits that report changes,
// hints, menu separators and maximised forms, driven as a user drives them.

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/support/AppArgs.h"

namespace {

class GroupedControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = new TForm(&app_);
    form_->SetBounds(0, 0, 400, 300);
  }
  TApplication app_{app_args::argc, app_args::argv};
  TForm* form_;
};

// Being down is exclusive among buttons that share both a parent and a group index. The click has
// to lift button 0 and leave alone button 3, which differs in group, and the button on the form,
// which differs in parent.
TEST_F(GroupedControlsTest, OneSpeedButtonOfAGroupIsDownPerParent) {
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(0, 0, 300, 40);
  TSpeedButton* buttons[4];
  for (int i = 0; i < 4; ++i) {
    buttons[i] = new TSpeedButton(form_);
    buttons[i]->SetParent(panel);
    buttons[i]->SetBounds(30 * i, 0, 25, 25);
    // Buttons 0 to 2 form group 1; button 3 is alone in group 2.
    buttons[i]->GroupIndex = i < 3 ? 1 : 2;
  }
  // Same group index under another parent: a group of its own.
  auto* elsewhere = new TSpeedButton(form_);
  elsewhere->SetParent(form_);
  elsewhere->GroupIndex = 1;
  elsewhere->SetDown(true);
  int clicks = 0;
  buttons[2]->OnClick = [&](TObject*) { ++clicks; };
  // Puts a rival in the clicked button's group down first, so the click has something to lift.
  buttons[0]->SetDown(true);
  buttons[3]->SetDown(true);
  form_->Show();
  QTest::mouseClick(buttons[2]->Widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_FALSE(buttons[1]->Down());
  EXPECT_TRUE(buttons[2]->Down());
  EXPECT_TRUE(buttons[3]->Down()) << "another group";
  EXPECT_TRUE(elsewhere->Down()) << "another parent";
  // Clicking the button that is down keeps it down.
  QTest::mouseClick(buttons[2]->Widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(buttons[2]->Down());
  // The Qt button toggles by itself on a click, so its checked state is compared with the
  // control's own.
  EXPECT_TRUE(buttons[2]->Button()->isChecked());
  EXPECT_EQ(panel->ControlCount(), 4);
  EXPECT_EQ(panel->Controls(3), buttons[3]);
}

TEST_F(GroupedControlsTest, UpDownStepsWithinItsRangeAndReportsEveryClick) {
  auto* upDown = new TUpDown(form_);
  upDown->SetParent(form_);
  upDown->SetBounds(10, 10, 15, 40);
  // Starting from 0, three clicks upwards give 1, 2 and 2 again: the third changes nothing but is
  // still reported to OnClick.
  upDown->Min = -2;
  upDown->Max = 2;
  std::vector<TUDBtnType> clicks;
  upDown->OnClick = [&](TObject*, TUDBtnType button) { clicks.push_back(button); };
  form_->Show();
  // The test relies on the order of the children: the first arrow steps up, the second down.
  const auto arrows = upDown->Widget()->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(arrows[0], Qt::LeftButton);
  EXPECT_EQ(upDown->Position(), 2);
  QTest::mouseClick(arrows[1], Qt::LeftButton);
  EXPECT_EQ(upDown->Position(), 1);
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btNext, btPrev}));
  // With Wrap on, a step past one end lands on the other: from -2 down to 2, then from 2 up to -2.
  upDown->Wrap = true;
  upDown->SetPosition(-2);
  upDown->ClickButton(btPrev);
  EXPECT_EQ(upDown->Position(), 2);
  upDown->ClickButton(btNext);
  EXPECT_EQ(upDown->Position(), -2);
  // Wrapping applies to steps only. A position set directly is held to the range, so 99 becomes 2.
  upDown->SetPosition(99);
  EXPECT_EQ(upDown->Position(), 2);
}

TEST_F(GroupedControlsTest, EditReportsTypedAndProgramChanges) {
  auto* edit = new TEdit(form_);
  edit->SetParent(form_);
  std::vector<AnsiString> seen;
  edit->OnChange = [&](TObject* sender) { seen.push_back(static_cast<TEdit*>(sender)->Text()); };
  // A change made by the program is reported even before the form is shown; the key typed later
  // adds to the same text, giving "15".
  edit->SetText("1");
  form_->Show();
  static_cast<QLineEdit*>(edit->Widget())->setFocus();
  QTest::keyClick(edit->Widget(), Qt::Key_5);
  EXPECT_EQ(seen, (std::vector<AnsiString>{"1", "15"}));
}

TEST_F(GroupedControlsTest, GroupBoxHoldsControlsUnderItsCaption) {
  auto* group = new TGroupBox(form_);
  group->SetParent(form_);
  group->SetBounds(8, 8, 191, 136);
  group->SetCaption(" Margins ");
  auto* edit = new TEdit(form_);
  edit->SetParent(group);
  // These coordinates count from the group box and not from the form, so Left stays 66 and does
  // not become 74.
  edit->SetBounds(66, 20, 41, 21);
  edit->SetHint("Top Margin");
  // The blanks round the caption have to reach the Qt title untouched.
  EXPECT_EQ(static_cast<QGroupBox*>(group->Widget())->title(), " Margins ");
  EXPECT_EQ(edit->Widget()->parentWidget(), group->Widget());
  EXPECT_EQ(edit->Left(), 66);
  EXPECT_EQ(edit->Hint(), "Top Margin");
  EXPECT_EQ(edit->Widget()->toolTip(), "Top Margin");
}

TEST_F(GroupedControlsTest, DashCaptionMakesAMenuSeparator) {
  auto* menu = new TMainMenu(form_);
  auto* file = new TMenuItem(form_);
  auto* line = new TMenuItem(form_);
  line->SetCaption("-");
  file->Add(line);
  menu->Add(file);
  EXPECT_TRUE(line->Action()->isSeparator());
  // The separator state follows the caption both ways, so an item can turn back into an ordinary
  // entry.
  line->SetCaption("&Close");
  EXPECT_FALSE(line->Action()->isSeparator());
}

TEST_F(GroupedControlsTest, MaximisedFormFillsTheScreen) {
  // Set before the form is shown, so the state has to be remembered and applied by Show; the later
  // change to wsNormal acts on the visible window at once.
  form_->SetWindowState(wsMaximized);
  EXPECT_EQ(form_->WindowState(), wsMaximized);
  form_->Show();
  EXPECT_TRUE(form_->Widget()->isMaximized());
  form_->SetWindowState(wsNormal);
  EXPECT_FALSE(form_->Widget()->isMaximized());
}

}  // namespace
