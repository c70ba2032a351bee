// The main window: its controls and menus, centre frequency and speed, help and exit.

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "app/Ifsk16Transmitter.h"
#include "tests/app/RxFormFixture.h"

namespace {

QString Text(const TMenuItem* item) { return item->Action()->text(); }

TEST_F(RxFormTest, ShowsItsControlsAndRussianCaptions) {
  TRxForm* form = Create();
  EXPECT_EQ(form->Widget()->windowTitle(), "Tolvane  2.50");
  EXPECT_EQ(form->Left(), 315);
  EXPECT_EQ(form->Top(), 132);
  EXPECT_EQ(form->Width(), 385);
  EXPECT_EQ(form->Height(), 190);
  EXPECT_EQ(form->SendButton->Button()->text(), QString::fromUtf8("Старт"));
  EXPECT_EQ(form->StopBtn->Button()->text(), QString::fromUtf8("Стоп"));
  EXPECT_EQ(form->SendButton->Left(), 25);
  EXPECT_EQ(form->StopBtn->Left(), 195);
  EXPECT_EQ(form->StopBtn->Top(), 30);
  EXPECT_EQ(form->StopBtn->Width(), 150);
  EXPECT_EQ(form->StopBtn->Height(), 50);
  EXPECT_TRUE(form->SendButton->Enabled());
  EXPECT_FALSE(form->StopBtn->Enabled());
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_EQ(form->Timer1->Interval(), 100u);

  const std::pair<const TMenuItem*, const char*> captions[] = {
      {form->File1, "Файл"},        {form->Exit, "Выход"},           {form->Setup11, "Настройки"},
      {form->CnterFreq1, "Частота"}, {form->Speed1, "Скорость"},      {form->Speed_X1, "1.46 Bd"},
      {form->Speed_X4, "5.86 Bd"},   {form->N1, "Период"},            {form->Iperiod0, "Непрерывно"},
      {form->Iperiod15, "15 минут"}, {form->Iperiod60, "60 минут"},   {form->Help1, "Помощь"},
      {form->HelpContents1, "Содержание"}, {form->About1, "О программе"},
  };
  for (const auto& [item, caption] : captions) EXPECT_EQ(Text(item), QString::fromUtf8(caption));
  // The ends and the count fix the step: 21 items from 500 to 2500 lie 100 Hz apart, so item i is
  // 500 + 100 * i and item 12 is 1700.
  EXPECT_EQ(form->CnterFreq1->Count(), 21);
  EXPECT_EQ(Text(form->CF_Items[0]), "500");
  EXPECT_EQ(Text(form->CF_Items[20]), "2500");
  EXPECT_TRUE(form->Speed_X4->Checked());
  EXPECT_TRUE(form->Iperiod0->Checked());
  EXPECT_FALSE(form->HelpContents1->Visible());
  ASSERT_EQ(form->StatusBar1->PanelCount(), 4);
  const int widths[] = {60, 60, 70, 50};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(form->StatusBar1->Panel(i).Width, widths[i]);
    // Before activation the panels hold a single blank. The real texts come with the first
    // activation.
    EXPECT_EQ(form->StatusBar1->Panel(i).Text, " ");
  }
  EXPECT_EQ(form->StatusBar1->Panel(0).Alignment, taCenter);
  EXPECT_EQ(form->StatusBar1->Panel(1).Alignment, taCenter);
}

TEST_F(RxFormTest, FirstActivationAppliesSpeedAndFrequency) {
  TRxForm* form = CreateAndActivate();
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_TRUE(form->CF_Items[12]->Checked());  // 1700
  EXPECT_EQ(form->StatusBar1->Panel(kPanelCentreFrequency).Text, "1700 Hz");
  EXPECT_EQ(form->StatusBar1->Panel(kPanelSpeed).Text, "5.86 Bd");
  EXPECT_EQ(Transmitter.SymbolLength, 8184000);
  // Tone 0 lies 8.5 spacings of 11.71875 Hz under the centre: 1700 - 99.609375 = 1600.390625 Hz.
  // Times 32768 / 48000 that is 1092.53, which rounds to 1093.
  EXPECT_EQ(Transmitter.ToneIncrement[0], 1093);
}

TEST_F(RxFormTest, ASecondActivationDoesNotReloadTheSettings) {
  WriteSettings("[Main]\nTxCenterFreq=900000\n");
  TRxForm* form = CreateAndActivate();
  // The file now differs from the record, so a reload would show as 2000000.
  WriteSettings("[Main]\nTxCenterFreq=2000000\n");
  // The handler is called directly, which makes the second activation independent of window focus.
  form->FormActivate(form);
  EXPECT_EQ(Tty_Params.TxCenterFreq, 900000);
}

TEST_F(RxFormTest, AnOffMenuFrequencyChecksNoItem) {
  WriteSettings("[Main]\nTxCenterFreq=1750000\n");
  TRxForm* form = CreateAndActivate();
  // 1750 falls between the items 1700 and 1800. The loop also shows that item 12, the default, is
  // not left checked.
  for (TMenuItem* item : form->CF_Items) EXPECT_FALSE(item->Checked()) << item->Name;
  EXPECT_EQ(form->StatusBar1->Panel(kPanelCentreFrequency).Text, "1750 Hz");
  // The tones lie symmetrically around 1750 Hz: tone 0 is 8.5 spacings below it.
  EXPECT_EQ(Transmitter.ToneIncrement[0], std::floor((1750.0 - 8.5 * 11.71875) * 32768.0 / 48000.0 + 0.5));
}

TEST_F(RxFormTest, ChoosingAFrequencyReconfiguresAtOnceAndDropsTheQueuedIdentification) {
  TRxForm* form = CreateAndActivate();
  // A queued character and a tone index that is not zero are planted first, to tell a
  // reconfiguration from a full reset: the queue must empty while the tone index survives.
  Transmitter.QueueMorseChar('E');
  Transmitter.ToneIndex = 5;
  form->CF_Items[0]->Action()->trigger();
  EXPECT_EQ(Tty_Params.TxCenterFreq, 500000);
  EXPECT_TRUE(form->CF_Items[0]->Checked());
  EXPECT_FALSE(form->CF_Items[12]->Checked());
  EXPECT_EQ(form->StatusBar1->Panel(kPanelCentreFrequency).Text, "500 Hz");
  EXPECT_EQ(Transmitter.QueueCount, 0);
  EXPECT_EQ(Transmitter.ToneIndex, 5);
  // The centre is now 500 Hz: 400.390625 * 32768 / 48000 is 273.33, so 273 is expected.
  EXPECT_EQ(Transmitter.ToneIncrement[0], std::floor((500.0 - 8.5 * 11.71875) * 32768.0 / 48000.0 + 0.5));

  form->Speed_X1->Action()->trigger();
  EXPECT_EQ(Tty_Params.SpeedX, 1);
  EXPECT_TRUE(form->Speed_X1->Checked());
  EXPECT_FALSE(form->Speed_X4->Checked());
  EXPECT_EQ(Transmitter.SymbolLength, 32780000);
  // The slow speed has a quarter of the fast spacing: 11.71875 / 4 = 2.9296875.
  EXPECT_EQ(Transmitter.ToneSpacing, 2.9296875);
}

TEST_F(RxFormTest, PeriodMenuSetsTheSchedule) {
  TRxForm* form = CreateAndActivate();
  form->Iperiod15->Action()->trigger();
  EXPECT_EQ(Tty_Params.TxPeriod, 15);
  EXPECT_EQ(form->StatusBar1->Panel(kPanelPeriod).Text, "15 min");
  // With a period chosen, Start is not available. Going back to continuous below must enable it
  // again, and leave Stop disabled because nothing is being sent.
  EXPECT_FALSE(form->SendButton->Enabled());
  form->Iperiod0->Action()->trigger();
  EXPECT_EQ(Tty_Params.TxPeriod, 0);
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Transmission stopped");
  EXPECT_TRUE(form->SendButton->Enabled());
  EXPECT_FALSE(form->StopBtn->Enabled());
}

TEST_F(RxFormTest, F1OpensTheHelpFileBesideTheProgramEvenWithItsItemHidden) {
  // The help file is looked for beside the running executable, which here is the test program, so
  // the test has to create it there and remove it again.
  const auto help = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Tolvane.chm";
  std::ofstream(help) << "help";
  TRxForm* form = CreateAndActivate();
  int presses = 0;
  // The wrapper counts the presses that reach the form and passes them on to the form's own
  // handler, so the count stays meaningful when nothing is launched.
  form->OnKeyDown = [form, &presses](TObject* sender, WORD& key, TShiftState shift) {
    ++presses;
    form->FormKeyDown(sender, key, shift);
  };
  // One press goes to a focusable child and one to the window itself. Both must arrive at the
  // form's handler exactly once.
  QTest::keyClick(form->SendButton->Button(), Qt::Key_F1);
  QTest::keyClick(form->Widget(), Qt::Key_F1);
  // Removing the file also sets up the second half of the test, where the same key finds no help.
  std::filesystem::remove(help);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(launches_, std::vector<std::string>(2, "xdg-open " + help.string()));

  // Without the help file the press is handled and nothing is opened or reported.
  launches_.clear();
  QTest::keyClick(form->Widget(), Qt::Key_F1);
  EXPECT_EQ(presses, 3);
  EXPECT_TRUE(launches_.empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RxFormTest, ExitStopsTheTimerOnceAndEndsTheProgram) {
  TRxForm* form = CreateAndActivate();
  // The tick count comes from the virtual clock, so the wait on exit can be compared exactly, as
  // 30 ms, without the test really waiting.
  const DWORD before = GetTickCount();
  form->Exit->Action()->trigger();
  EXPECT_EQ(Closing.load(), 1);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_TRUE(app_->Terminated());
  EXPECT_EQ(GetTickCount() - before, 30u);
  form->Exit->Action()->trigger();  // the second press does nothing: no second wait
  EXPECT_EQ(GetTickCount() - before, 30u);
  // Closing after Exit takes the same way out, and must not wait a second time either.
  form->Close();
  EXPECT_EQ(GetTickCount() - before, 30u);
}

TEST_F(RxFormTest, ClosingTheWindowStopsTheTimerAndEndsTheProgram) {
  TRxForm* form = CreateAndActivate();
  form->Close();
  EXPECT_EQ(Closing.load(), 1);
  EXPECT_FALSE(form->Timer1->Enabled());
  EXPECT_TRUE(app_->Terminated());
}

// Text before the first slash is ignored and each slash starts a new switch. Blanks are kept, so
// "/a /b" gives "a " with its blank, and a doubled slash gives an empty switch. Of 120 characters
// the first 99 remain; the rest is dropped up to the next slash, where "y" starts normally.
TEST(ParseCommandLine, SwitchesAreCutAt99Characters) {
  const std::string longSwitch(120, 'x');
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"plain words", {}},
      {"/a /b", {"a ", "b"}},
      {"/debug//x", {"debug", "", "x"}},
      {"/" + longSwitch, {std::string(99, 'x')}},
      {"/" + longSwitch + "/y", {std::string(99, 'x'), "y"}},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(ParseCommandLine(line), expected) << line;
}

}  // namespace
