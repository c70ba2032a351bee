// The beacon program's entry: the application object, its windows and the message loop.

#include "app/RxForm.h"
#include "platform/ui/Forms.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  try {
    application.Initialize();
    application.Title = "Tolvane";
    application.HelpFile = "";
    application.CreateForm(RxForm);
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error);
  }
  return 0;
}
