// Centring of dialog windows, by the library's rule or by the program's own procedure.

#include <gtest/gtest.h>

#include "imaging/model/ui/WindowCentring.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/desktop/WinUser.h"
#include "tests/support/AppArgs.h"

namespace {

// Centres a form and reads its bounds back, first by the built-in rule and then with a global
// procedure installed. The procedure only records the handle it gets in `centred`, so an unmoved
// form shows that the built-in rule was skipped.
HWND centred = nullptr;
void RecordCentring(HWND window) { centred = window; }

TEST(RKCenterWindow, CentresAcrossAndAtOneThirdDown) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetBounds(7, 9, 400, 300);
  RKCenterWindow(form->Handle());
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // With a narrower screen the expected left edge would be zero or negative.
  ASSERT_GT(screenWidth, 400);
  EXPECT_EQ(form->Left(), (screenWidth - 400) / 2);
  // On a 1024 x 768 screen this gives left 312 and top 468 / 3 = 156.
  EXPECT_EQ(form->Top(), (screenHeight - 300) / 3);
  EXPECT_EQ(form->Width(), 400);
  EXPECT_EQ(form->Height(), 300);
}

TEST(RKCenterWindow, TheProgramsProcedureTakesOver) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  form->SetBounds(7, 9, 400, 300);
  RKDefDialogCenter = RecordCentring;
  RKCenterWindow(form->Handle());
  // The pointer is global, so it is cleared before the checks to keep later tests on the built-in
  // rule.
  RKDefDialogCenter = nullptr;
  EXPECT_EQ(centred, form->Handle());
  EXPECT_EQ(form->Left(), 7);
  EXPECT_EQ(form->Top(), 9);
}

TEST(RKCenterWindow, AHandleThatIsNoWindowIsLeftAlone) {
  RKCenterWindow(reinterpret_cast<HWND>(0x1234));  // nothing to read, nothing moved
  RECT rect{};
  EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(0x1234), &rect));
}

}  // namespace
