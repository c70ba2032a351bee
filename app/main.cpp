// The beacon program's entry: the application object, its windows and the message loop.

#include "app/AboutForm.h"
#include "app/RxForm.h"
#include "app/SetupForm.h"
#include "platform/ui/app/Forms.h"

int main(int argc, char** argv) {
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
