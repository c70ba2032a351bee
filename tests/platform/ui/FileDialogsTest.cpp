// The file dialogs over the toolkit's own: what the hook sees, filters, and what a confirmed
// dialog leaves in its record.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/desktop/WinUser.h"
#include "platform/ui/dialogs/FileDialogs.h"
#include "tests/support/ToolDir.h"

namespace {

using namespace std::string_literals;

// What the hook procedure saw, and the test's part in the running dialog.
struct HookLog {
  // Holds what the hook was told, in order of arrival, so a test can compare the whole sequence.
  std::vector<std::string> messages;
  // Every test has to set this one: the hook's timer calls it without a check, and an empty
  // std::function throws when called. The other two callbacks are tested before use and may stay
  // empty.
  std::function<void(TFileDialogWindow&)> whenShown;
  std::function<void(HWND window)> whenInitialised;
  // Asked for each notification code; its result becomes the hook's own return value.
  std::function<LRESULT(UINT code)> answer;
};
// The hook is a plain function pointer with no room for a context, so it reaches the running
// test's log through this global. SetUp points it at the fixture's log and TearDown clears it.
HookLog* hookLog = nullptr;

std::string CodeName(UINT code) {
  switch (code) {
    case CDN_INITDONE: return "initdone";
    case CDN_SELCHANGE: return "selchange";
    case CDN_FOLDERCHANGE: return "folderchange";
    case CDN_FILEOK: return "fileok";
    case CDN_TYPECHANGE: return "typechange";
    case CDN_HELP: return "help";
    default: return "other";
  }
}

// Logs what arrives and runs the test's callbacks. Returning 0 is the default, which lets the
// dialog carry on.
std::uintptr_t Hook(HWND window, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    hookLog->messages.push_back("initdialog");
    TFileDialogWindow* dialog = TFileDialogWindow::Find(window);
    // GetOpenFileNameA does not return until the dialog closes, so the test has to act from inside
    // it. The zero timer puts that off until the dialog's event loop runs, after WM_INITDIALOG has
    // been handled.
    QTimer::singleShot(0, [dialog] { hookLog->whenShown(*dialog); });
  } else if (msg == WM_NOTIFY) {
    const UINT code = reinterpret_cast<const OFNOTIFYA*>(lParam)->hdr.code;
    hookLog->messages.push_back(CodeName(code));
    // The call is made inside the notification, so whenInitialised sees the dialog's state at that
    // very moment, and it runs before answer is asked.
    if (code == CDN_INITDONE && hookLog->whenInitialised) hookLog->whenInitialised(window);
    if (hookLog->answer) return static_cast<std::uintptr_t>(hookLog->answer(code));
  }
  return 0;
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Run("touch a.png b.png c.txt"));
    hookLog = &log_;
    // The leading NUL makes the initial file name empty, while the x characters behind it make
    // sure that any terminators found later were written by the dialog.
    buffer_.assign(64, 'x');
    buffer_[0] = '\0';
    ofn_.lpstrFilter = filter_.c_str();
    // The index counts from one, so 2 chooses "Text", which is entry 1 of the combo box.
    ofn_.nFilterIndex = 2;
    // The record holds bare pointers into the fixture's strings. A test that makes one of them
    // reallocate has to set the pointer again.
    ofn_.lpstrFile = buffer_.data();
    ofn_.nMaxFile = static_cast<DWORD>(buffer_.size());
    ofn_.lpstrInitialDir = folder_.c_str();
    ofn_.Flags = OFN_ENABLEHOOK | OFN_EXPLORER;
    ofn_.lpfnHook = Hook;
  }
  void TearDown() override { hookLog = nullptr; }

  static void Type(TFileDialogWindow& window, const QString& text) {
    window.Dialog()->findChild<QLineEdit*>("fileNameEdit")->setText(text);
  }
  static void Confirm(TFileDialogWindow& window) {
    // QFileDialog::accept is protected, so it is called by name through the meta-object. The
    // direct connection runs it before Confirm returns, so a test can look at the outcome on the
    // next line.
    QMetaObject::invokeMethod(window.Dialog(), "accept", Qt::DirectConnection);
  }
  // Gives everything up to and including the first pair of NULs. With no pair, npos + 2 wraps
  // round to 1 and only the first character comes back, so the comparison fails instead of reading
  // past the end.
  std::string Returned() const { return std::string(buffer_.data(), buffer_.find("\0\0"s) + 2); }

  // Must stay ahead of folder_, whose initialiser uses it.
  ToolDir dir_;
  std::string folder_ = dir_ / "";
  // The s suffix keeps the NULs inside the literal; a plain const char* conversion would stop
  // after "Pictures".
  std::string filter_ = "Pictures\0*.png;*.jpg\0Text\0*.txt\0\0"s;
  std::string buffer_;
  OPENFILENAMEA ofn_;
  HookLog log_;
};

TEST_F(FileDialogs, HookSeesTheDialogFromInitialisationToConfirmation) {
  log_.whenShown = [](TFileDialogWindow& window) {
    EXPECT_EQ(window.Dialog()->nameFilters(), (QStringList{"Pictures (*.png *.jpg)", "Text (*.txt)"}));
    // The list names the filters without their patterns.
    auto* types = window.Dialog()->findChild<QComboBox*>("fileTypeCombo");
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(types->currentText(), "Text");
    // Moving from entry 1 to entry 0 causes the "typechange" message and brings nFilterIndex back
    // as 1.
    types->setCurrentIndex(0);
    Type(window, "a.png");
    Confirm(window);
  };
  ASSERT_TRUE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(log_.messages, (std::vector<std::string>{"initdialog", "initdone", "typechange", "fileok"}));
  EXPECT_EQ(ofn_.nFilterIndex, 1u);
  EXPECT_EQ(Returned(), dir_ / "a.png" + "\0\0"s);
}

TEST_F(FileDialogs, FileOkAnsweredNonZeroKeepsTheDialogOpen) {
  int refusals = 1;
  // The counter is only touched for CDN_FILEOK: the first confirmation finds 1 and is refused, the
  // second finds 0 and goes through.
  log_.answer = [&](UINT code) -> LRESULT { return code == CDN_FILEOK && refusals-- > 0 ? 1 : 0; };
  log_.whenShown = [](TFileDialogWindow& window) {
    Type(window, "a.png");
    Confirm(window);
    EXPECT_TRUE(window.Dialog()->isVisible());
    Confirm(window);
  };
  EXPECT_TRUE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(std::count(log_.messages.begin(), log_.messages.end(), "fileok"), 2);
}

TEST_F(FileDialogs, MultipleSelectionsByStyle) {
  const struct {
    const char* name;
    DWORD style;
    // What follows the folder in the buffer: NULs between the names and a double NUL at the end
    // for the explorer style, blanks and a single NUL for the old one.
    std::string returned;
  } cases[] = {{"explorer", OFN_EXPLORER, "\0a.png\0b.png\0\0"s}, {"old style", 0, " a.png b.png\0"s}};
  for (const auto& c : cases) {
    // Clears the previous case's names. The length stays 64, so the string keeps its storage and
    // lpstrFile stays valid.
    buffer_.assign(64, '\0');
    ofn_.Flags = OFN_ENABLEHOOK | OFN_ALLOWMULTISELECT | c.style;
    log_.whenShown = [](TFileDialogWindow& window) {
      Type(window, "\"a.png\" \"b.png\"");
      Confirm(window);
    };
    ASSERT_TRUE(GetOpenFileNameA(&ofn_)) << c.name;
    std::string folder = folder_;
    // The folder comes back without its closing separator, which folder_ carries as its last
    // character.
    folder.pop_back();
    // Compares by length and not as a C string, so the NULs between and after the names count too.
    EXPECT_EQ(buffer_.substr(0, folder.size() + c.returned.size()), folder + c.returned) << c.name;
  }
}

TEST_F(FileDialogs, NamesBeyondTheBufferFailTheDialog) {
  // Three characters and a NUL cannot hold the full path, so the call fails, the buffer stays
  // empty and the hook is never asked with CDN_FILEOK.
  ofn_.nMaxFile = 4;
  log_.whenShown = [](TFileDialogWindow& window) {
    Type(window, "a.png");
    Confirm(window);
  };
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  EXPECT_EQ(buffer_[0], '\0');
  EXPECT_EQ(std::count(log_.messages.begin(), log_.messages.end(), "fileok"), 0);
}

TEST_F(FileDialogs, ExtensionOtherThanTheDefaultIsFlagged) {
  const struct {
    const char* typed;
    bool different;
  } cases[] = {{"a.png", false}, {"c.txt", true}};
  for (const auto& c : cases) {
    // The previous case left its path here, which would otherwise be the next dialog's initial
    // name.
    buffer_[0] = '\0';
    ofn_.lpstrDefExt = "png";
    // Set on the way in, so that the "a.png" case shows the dialog clearing the flag and not
    // merely leaving it alone.
    ofn_.Flags |= OFN_EXTENSIONDIFFERENT;
    log_.whenShown = [&c](TFileDialogWindow& window) {
      Type(window, c.typed);
      Confirm(window);
    };
    ASSERT_TRUE(GetSaveFileNameA(&ofn_)) << c.typed;
    EXPECT_EQ((ofn_.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.different) << c.typed;
  }
}

// What the hook reads of the dialog's rectangle when the dialog is initialised is the size it
// shows at (so that a hook centring it centres it), and that lies on the screen, also when
// the type list's longest name is wider than the screen.
TEST_F(FileDialogs, InitialisedDialogHasTheSizeItShowsAtWithinTheScreen) {
  const std::string wide(1000, 'w');
  const struct {
    const char* name;
    std::string filter;
    const char* area;
  } cases[] = {{"plain", filter_, nullptr},
               {"with areas", filter_, "AREAS"},
               {"a type wider than the screen", "Pictures\0*.png\0"s + wide + "\0*.txt\0\0"s, "AREAS"}};
  for (const auto& c : cases) {
    ofn_.lpstrFilter = c.filter.c_str();
    ofn_.Flags = OFN_ENABLEHOOK | OFN_EXPLORER | (c.area ? OFN_ENABLETEMPLATE : 0);
    ofn_.lpTemplateName = c.area;
    // Starts as an invalid size of -1 x -1, so the comparison fails if the hook is never told of
    // the initialisation.
    QSize initialised;
    log_.whenInitialised = [&](HWND window) {
      RECT rect{};
      ASSERT_TRUE(GetWindowRect(window, &rect));
      initialised = QSize(rect.right - rect.left, rect.bottom - rect.top);
    };
    log_.whenShown = [&](TFileDialogWindow& window) {
      const QWidget& dialog = *window.Dialog();
      EXPECT_EQ(dialog.frameGeometry().size(), initialised) << c.name;
      EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry())) << c.name;
      window.Dialog()->reject();
    };
    EXPECT_FALSE(GetOpenFileNameA(&ofn_)) << c.name;
  }
}

TEST_F(FileDialogs, ReplacedWindowProcSeesMessagesFirst) {
  std::vector<UINT> seen;
  TFileDialogWindow::TWindowProc previous;
  log_.whenShown = [](TFileDialogWindow& window) { window.Dialog()->reject(); };
  // Take the window over at its initialisation, as a hook does, and pass everything on.
  static std::vector<UINT>* seenBy = nullptr;
  // A lambda that becomes a function pointer cannot capture, so both lambdas below reach the
  // test's locals through these statics.
  static TFileDialogWindow::TWindowProc* keptBy = nullptr;
  seenBy = &seen;
  keptBy = &previous;
  ofn_.lpfnHook = [](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> std::uintptr_t {
    // Takes over only once. A second takeover would keep the replacement as its own predecessor,
    // and passing a message on would then never end.
    if (msg == WM_INITDIALOG && !*keptBy) {
      TFileDialogWindow* dialog = TFileDialogWindow::Find(window);
      *keptBy = dialog->WindowProc;
      dialog->WindowProc = [](TMessage& message) {
        seenBy->push_back(message.Msg);
        (*keptBy)(message);
      };
    }
    // Still goes through the common hook, which schedules the whenShown that closes the dialog.
    return Hook(window, msg, wParam, lParam);
  };
  EXPECT_FALSE(GetOpenFileNameA(&ofn_));
  // WM_INITDIALOG is missing because the takeover happens while it is being handled; the WM_NOTIFY
  // is the "initdone" logged below.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NOTIFY, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(log_.messages, (std::vector<std::string>{"initdialog", "initdone"}));
}

}  // namespace
