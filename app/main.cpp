// The beacon program's entry: the application object, its windows and the message loop.

#include <string>

#include "app/AboutForm.h"
#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/SetupForm.h"
#include "platform/rtl/threads/CloseDeadline.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/app/ShutdownSignals.h"

namespace {

// The loader runs the executable's pre-initialisers before any library's initialisation and
// before any thread exists: from here on a termination signal waits for the program's handler
// (see ShutdownSignals.h) instead of ending it where it stands.
void HoldSignalsFromTheStart(int, char**, char**) { HoldShutdownSignals(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*HoldSignalsAtLoad)(int, char**, char**) = HoldSignalsFromTheStart;

// The close would not end within its limit: a keying left up is released, and the operator
// learns why the program ended as it did.
void LastStepOfClose() {
  const std::string ptt = ReleasePttAtCloseDeadline() ? "PTT off" : "PTT may still be keyed";
  TApplication::WriteToStderr("Error", "the close would not end within " + std::to_string(kCloseLimit.count() / 1000) +
                                           " s: the program ends, " + ptt);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application, whose start a signal may already find held by something.
  SetLastStepOfClose(LastStepOfClose);
  TApplication application(argc, argv);
  try {
    application.Initialize();
    application.Title = "Tolvane";
    application.HelpFile = "";
    application.CreateForm(RxForm);
    application.CreateForm(About);
    application.CreateForm(SetupForm);
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error);
  }
  return 0;
}
