// The window that owns a component, found along its Owner chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/model/ui/FindHandle.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/CustomControl.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/support/AppArgs.h"

namespace {

// Looks up the window handle for components placed in different ways and compares it with the one
// expected. Each case supplies a function that builds its component on a fresh application and
// form, and an Expected value that says whose handle should come back. The test body turns that
// value into a real handle only after building, since the windows do not exist before. Owner and
// Parent are set separately in the cases, so that the two chains can be told apart.
enum class Expected { Itself, TheForm, None };

// Builds the component to look up; the application owns the form.
struct FindHandleCase {
  const char* name;
  // The function gets both possible owners, and may return null to stand for no component.
  std::function<TComponent*(TApplication&, TForm&)> make;
  Expected expected;
};

[[maybe_unused]] void PrintTo(const FindHandleCase& c, std::ostream* os) { *os << c.name; }

class FindHandleTest : public testing::TestWithParam<FindHandleCase> {};

TEST_P(FindHandleTest, WalksTheOwnerChain) {
  TApplication app(app_args::argc, app_args::argv);
  auto* form = new TForm(&app);
  TComponent* component = GetParam().make(app, *form);
  // Stays null for Expected::None, which covers both a chain that ends without a window and a null
  // component.
  HWND expected = nullptr;
  // The cast to a reference throws if the component has no window of its own, so only cases that
  // build a TWinControl may expect Itself.
  if (GetParam().expected == Expected::Itself) expected = dynamic_cast<TWinControl&>(*component).Handle();
  if (GetParam().expected == Expected::TheForm) expected = form->Handle();
  EXPECT_EQ(RKFindHandle(component), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RKFindHandle, FindHandleTest,
    testing::Values(
        FindHandleCase{"WindowedControlOnAForm",
                       [](TApplication&, TForm& form) -> TComponent* {
                         // The constructor argument sets the Owner and SetParent the Parent; here
                         // both are the form, yet the control's own window is found first.
                         auto* control = new TCustomControl(&form);
                         control->SetParent(&form);
                         return control;
                       },
                       Expected::Itself},
        FindHandleCase{"ControlWithoutWindowOnAForm",
                       [](TApplication&, TForm& form) -> TComponent* {
                         // A label has no window handle, so the search has to move on to its
                         // Owner.
                         auto* label = new TLabel(&form);
                         label->SetParent(&form);
                         return label;
                       },
                       Expected::TheForm},
        FindHandleCase{"ComponentOwnedByAForm",
                       [](TApplication&, TForm& form) -> TComponent* { return new TTimer(&form); },
                       Expected::TheForm},
        // The Owner chain counts, not the Parent chain: the label sits on a windowed panel
        // but belongs to the form.
        FindHandleCase{"ControlParentedElsewhere",
                       [](TApplication&, TForm& form) -> TComponent* {
                         auto* panel = new TCustomControl(&form);
                         panel->SetParent(&form);
                         auto* label = new TLabel(&form);
                         // The panel has a window too, so a walk along Parent would stop there and
                         // return the wrong handle.
                         label->SetParent(panel);
                         return label;
                       },
                       Expected::TheForm},
        FindHandleCase{"ComponentOwnedByTheApplication",
                       [](TApplication& app, TForm&) -> TComponent* { return new TTimer(&app); },
                       Expected::None},
        FindHandleCase{"NoComponent", [](TApplication&, TForm&) -> TComponent* { return nullptr; },
                       Expected::None}),
    [](const testing::TestParamInfo<FindHandleCase>& info) { return std::string(info.param.name); });

}  // namespace
