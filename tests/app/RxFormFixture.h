/*
 * Each test gets a real main window whose surroundings it controls completely. SetUp points the
 * process at a fresh directory, registry file and simulated ports, and hooks message boxes and
 * launches into vectors. A test then writes its settings or registry values, calls Create or
 * CreateAndActivate, and reads the form and the global records. The order matters, because
 * creation already reads the registry and OnTop, and the first activation loads the settings.
 */
#pragma once
// A main window created as the program creates it, in a scratch working directory with its
// own registry store, a virtual clock, and message boxes and shell launches recorded.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"
#include "platform/rtl/settings/Registry.h"
#include "platform/ui/desktop/Shell.h"
#include "tests/support/VirtualClockScope.h"

struct ShownBox {
  std::string text;
  std::string caption;
  UINT flags;
};

class RxFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDir_ = std::filesystem::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("rxform_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    // A parameterised test has slashes in its suite and test names, so this path can be several
    // levels deep.
    std::filesystem::create_directories(dir_ / "work");
    std::filesystem::current_path(dir_ / "work");
    setenv("PLATFORM_REGISTRY", (dir_ / "registry.ini").c_str(), 1);
    setenv("PLATFORM_STATE_DIR", (dir_ / "state").c_str(), 1);
    setenv("PLATFORM_PORTS", "sim", 1);
    setenv("PLATFORM_SERIAL", ("log:" + (dir_ / "serial.log").string()).c_str(), 1);
    // These globals outlive a test, so a value left by the previous one is cleared here.
    LptDisabled = false;
    Closing = 0;
    SetMessageBoxHook([this](const AnsiString& text, const AnsiString& caption, UINT flags) {
      boxes_.push_back({text, caption, flags});
      return IDOK;
    });
    SetShellLauncher([this](const std::string& program, const std::vector<std::string>& args) {
      launches_.push_back(program + " " + (args.empty() ? "" : args[0]));
      return true;
    });
  }

  void TearDown() override {
    // The application goes first, while the hooks and directories it ran with are still in place.
    app_.reset();
    SetMessageBoxHook(nullptr);
    SetShellLauncher(nullptr);
    for (const char* name : {"PLATFORM_REGISTRY", "PLATFORM_STATE_DIR", "PLATFORM_PORTS", "PLATFORM_SERIAL"}) {
      unsetenv(name);
    }
    // Leaving before the removal gives the next SetUp a current path that exists.
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(dir_);
  }

  void WriteSettings(const std::string& text) { std::ofstream(dir_ / "work" / "TOLVANE.INI") << text; }

  std::string ReadSettings() const {
    std::ifstream in(dir_ / "work" / "TOLVANE.INI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A null pointer skips that kind of value. A failed ASSERT_TRUE ends this helper, not the test
  // that called it.
  void SetRegistry(const std::string& name, const std::string* text, const int* number) {
    TRegistry registry;
    registry.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Marvex\\Tolvane", true));
    if (text) registry.WriteString(name, *text);
    if (number) registry.WriteInteger(name, *number);
  }

  TRxForm* Create() {
    app_ = std::make_unique<TApplication>(argc_, argv_);
    app_->Title = "Tolvane";
    app_->CreateForm(RxForm);
    return RxForm;
  }

  // Shows the window and lets the toolkit deliver its activation.
  TRxForm* CreateAndActivate() {
    TRxForm* form = Create();
    form->Show();
    // Activation arrives as an event, so the queue is pumped, at most 20 times.
    for (int i = 0; i < 20 && !form->Activated(); ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(form->Activated());
    return form;
  }

  VirtualClockScope clock_;
  std::filesystem::path dir_;
  std::filesystem::path previousDir_;
  std::vector<ShownBox> boxes_;
  std::vector<std::string> launches_;
  std::unique_ptr<TApplication> app_;
  int argc_ = 1;
  char arg0_[8] = "tolvane";
  char* argv_[2] = {arg0_, nullptr};
};
