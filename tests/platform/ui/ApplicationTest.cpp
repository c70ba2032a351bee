// Application object, posted messages on one thread, timers, message boxes and the shell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/ui/app/CommandLine.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/desktop/Shell.h"
#include "tests/support/AppArgs.h"
#include "tests/support/VirtualClockScope.h"

namespace {

TEST(PostMessage, ToAWindowThatIsGoneFailsAndDeliversNothing) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  const HWND handle = form->Handle();
  bool delivered = false;
  form->SetMessageHandler(WM_USER + 1, [&](TMessage&) { delivered = true; });
  // Accepted while the form lives, but only queued: no events are processed before the form is
  // deleted.
  EXPECT_TRUE(PostMessage(handle, WM_USER + 1, 0, 0));
  delete form;
  EXPECT_FALSE(PostMessage(handle, WM_USER + 1, 0, 0));
  // Gives the message queued earlier its chance to arrive; it must have been dropped with the
  // form.
  QCoreApplication::processEvents();
  EXPECT_FALSE(delivered);
}

// Placement new puts both controls at the same address, so a handle that merely stood for the
// address would reach the successor. The array does not own the objects, so their destructors are
// called by hand.
TEST(PostMessage, ToAWindowWhoseMemoryANewWindowTookIsRefused) {
  alignas(TWinControl) std::byte memory[sizeof(TWinControl)];
  auto* gone = new (memory) TWinControl(nullptr, new QWidget);
  const HWND stale = gone->Handle();
  gone->~TWinControl();
  auto* successor = new (memory) TWinControl(nullptr, new QWidget);
  int delivered = 0;
  successor->SetMessageHandler(WM_USER + 1, [&](TMessage&) { ++delivered; });
  // Cleared first, so that the error checked below must come from the refused post.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(PostMessage(stale, WM_USER + 1, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_TRUE(PostMessage(successor->Handle(), WM_USER + 1, 0, 0));
  QCoreApplication::processEvents();
  // One delivery, from the successor's own handle; two would mean that the stale post had got
  // through as well.
  EXPECT_EQ(delivered, 1);
  successor->~TWinControl();
}

TEST(TTimer, FiresEveryIntervalOfTheVirtualClockUntilDisabled) {
  // Declared before the application, so the virtual clock is still there when the application and
  // its timers are destroyed.
  VirtualClockScope clock;
  TApplication app(app_args::argc, app_args::argv);
  auto* timer = new TTimer(&app);
  timer->SetEnabled(false);
  timer->SetInterval(100);
  std::vector<std::int64_t> firedAt;
  timer->OnTimer = [&](TObject*) {
    // Records the time seen inside the handler. Advance must therefore stop at each due time on
    // its way and not jump straight to the end.
    firedAt.push_back(clock->TickMs());
    // The timer is disabled from within its own handler, and nothing may fire in the rest of the
    // advance.
    if (firedAt.size() == 3) timer->SetEnabled(false);
  };
  clock->Advance(1000);
  EXPECT_TRUE(firedAt.empty());  // disabled
  timer->SetEnabled(true);
  clock->Advance(1000);
  // The interval counts from the enabling at 1000, so the first tick comes at 1100. After the
  // third, at 1300, the clock runs on to 2000 without another.
  EXPECT_EQ(firedAt, (std::vector<std::int64_t>{1100, 1200, 1300}));
}

TEST(TTimer, SleepAdvancesTheVirtualClockAndItsTimers) {
  VirtualClockScope clock;
  TApplication app(app_args::argc, app_args::argv);
  auto* timer = new TTimer(&app);
  timer->SetInterval(10);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  Sleep(30);
  // Ticks fall at 10, 20 and 30; the one due exactly when the sleep ends counts too.
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(GetTickCount(), 30u);
}

// A component whose destruction lets the clock run, as closing a port driver does.
class SlowToFree : public TComponent {
 public:
  using TComponent::TComponent;
  // Far longer than the 10 ms interval used below: a timer still running would fire 30 times
  // during this sleep.
  ~SlowToFree() override { Sleep(300); }
};

TEST(Components, NoTimerFiresWhileItsOwnerIsFreed) {
  VirtualClockScope clock;
  // The counters live outside the inner block, because they are written and checked around the
  // application's destruction at its end.
  int ticks = 0;
  int destroyed = 0;
  {
    TApplication app(app_args::argc, app_args::argv);
    auto* form = new TForm(&app);
    form->OnDestroy = [&](TObject*) { ++destroyed; };
    auto* timer = new TTimer(form);
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) { ++ticks; };
    new SlowToFree(form);  // freed before the timer, newest first
  }
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(destroyed, 1);
  // Shows that the slow destructor really moved the clock; without that, zero ticks would prove
  // nothing.
  EXPECT_EQ(GetTickCount(), 300u);
}

TEST(MessageBox, TheHookAnswersWithTextAndCaption) {
  TApplication app(app_args::argc, app_args::argv);
  std::vector<std::pair<AnsiString, AnsiString>> shown;
  SetMessageBoxHook([&](const AnsiString& text, const AnsiString& caption, UINT flags) {
    shown.emplace_back(text, caption);
    // The mask keeps the icon bits of the flags and drops the button choice in the low four bits.
    EXPECT_EQ(flags & 0xF0, MB_ICONEXCLAMATION);
    return IDOK;
  });
  EXPECT_EQ(app.MessageBox("MARVEXIO driver not found!", " Error!", MB_OK | MB_ICONEXCLAMATION), IDOK);
  // The hook refers to local variables, so it must not outlast this test.
  SetMessageBoxHook(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "MARVEXIO driver not found!");
  EXPECT_EQ(shown[0].second, " Error!");
}

// Nobody can see or answer a box on the offscreen platform: one that waited would stop an
// unattended program for good. A box that does open anyway is closed from the loop it runs
// and counted, so that such a fault fails here instead of hanging.
TEST(MessageBox, HeadlessWritesTheBoxToStderrAndAnswersOkAtOnce) {
  TApplication app(app_args::argc, app_args::argv);
  // The immediate answer is expected of the offscreen platform, so the test stops here on any
  // other.
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  int opened = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      ++opened;
      box->close();
    }
  });
  // With an interval of 0 the timer fires whenever an event loop runs, including the nested loop
  // of a modal box.
  closer.start(0);
  ::testing::internal::CaptureStderr();
  const int answer = app.MessageBox("COM-port open error!\r\nCOM5: /dev/ttyS4: No such file or directory",
                                    "Brisca - COM-port error", MB_OK);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(opened, 0);
  // Caption and text are joined by a colon and a space, CR LF in the text becomes LF, and a final
  // line end is added.
  EXPECT_EQ(written, "Brisca - COM-port error: COM-port open error!\nCOM5: /dev/ttyS4: No such file or directory\n");
}

TEST(Terminate, BeforeTheLoopStartsTheLoopDoesNotRun) {
  TApplication app(app_args::argc, app_args::argv);
  app.Terminate();
  // Run is not called until the flag is known to be set; with it set, the loop must not start.
  EXPECT_TRUE(app.Terminated());
  app.Run();  // returns at once
  QCoreApplication::processEvents();  // the queued quit must not linger into later loops
}

struct ShellCase {
  const char* name;
  bool createFile;
  const char* verb;
  // Above 32 means success, as in the Windows API, and the exact number is then not compared;
  // codes up to 32 must match exactly.
  int expected;
  bool launched;
};

class ShellExecuteTest : public ::testing::TestWithParam<ShellCase> {};

TEST_P(ShellExecuteTest, OpensExistingFilesWithTheDesktopHandler) {
  const ShellCase& c = GetParam();
  // A folder named after the case keeps the cases from finding each other's file.
  const auto dir = std::filesystem::temp_directory_path() / ("shell_" + std::string(c.name));
  std::filesystem::create_directories(dir);
  const auto file = dir / "Tolvane.chm";
  // A file left by an interrupted run would make the "missing" case find one.
  std::filesystem::remove(file);
  if (c.createFile) std::ofstream(file) << "help";
  std::vector<std::string> launched;
  SetShellLauncher([&](const std::string& program, const std::vector<std::string>& args) {
    // Program and arguments go into one list, so a single comparison checks both, and a second
    // launch would show up as extra entries.
    launched.push_back(program);
    launched.insert(launched.end(), args.begin(), args.end());
    return true;
  });
  // Paths in the original platform's form, with '\' separators, must work too.
  const int result = ShellExecute(nullptr, c.verb, dir.string() + "\\Tolvane.chm", "", "", SW_SHOWNORMAL);
  // Removed before the checks, since the launcher refers to the local list.
  SetShellLauncher(nullptr);
  EXPECT_EQ(result > 32, c.expected > 32);
  if (c.expected <= 32) {
    EXPECT_EQ(result, c.expected);
  }
  if (c.launched) {
    // The launcher must receive the native path, although the call mixed in a '\' separator.
    EXPECT_EQ(launched, (std::vector<std::string>{"xdg-open", file.string()}));
  } else {
    EXPECT_TRUE(launched.empty());
  }
  // Reached even when a check fails, because the checks above are EXPECTs and do not leave the
  // test.
  std::filesystem::remove_all(dir);
}

// An empty verb acts like "open". A missing file gives 2, and a verb without a handler gives 31
// although the file exists.
INSTANTIATE_TEST_SUITE_P(Cases, ShellExecuteTest,
                         ::testing::Values(ShellCase{"present", true, "open", 42, true},
                                           ShellCase{"defaultVerb", true, "", 42, true},
                                           ShellCase{"missing", false, "open", 2, false},
                                           ShellCase{"unknownVerb", true, "print", 31, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(CommandLine, ParamStrGivesTheProgramAndNothingBeyondTheArguments) {
  const std::string program = ParamStr(0);
  // Ties the test to the name of its executable. Without a '/' the search gives npos, and adding 1
  // wraps to 0, so the whole name is compared.
  EXPECT_EQ(program.substr(program.find_last_of('/') + 1), "ui_tests");
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
}

}  // namespace
