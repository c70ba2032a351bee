#pragma once
// The full-window print preview: a toolbar of margins, size mode, placement and gamma
// over a maximised preview of the page, with a menu to print, set up the printer and
// close. Printing leaves it open; Close ends it with OK.

#include "imaging/dialogs/print/PrintFormBase.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/Menus.h"

class tfrkprnform1 : public TRKPrintFormBase {
 public:
  explicit tfrkprnform1(TComponent* Owner);

  // Sets the words of the menu and the hints; the language is not kept.
  void SetLanguage(TMsgLanguage Value);

  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Print1;
  TMenuItem* PrintSetup1;
  TMenuItem* N1;
  TMenuItem* Exit1;
  TPanel* Panel1;
  TSpeedButton* SpeedButton10;  // printer setup
  TSpeedButton* SpeedButton11;  // print
  TSpeedButton* SpeedButton12;  // close

  // Previews below this width or height are not drawn.
  static constexpr int kSmallestPreviewSide = 100;

 protected:
  TEdit* MarginField(int Side) const override;
  // Places the toolbar's controls in the rows its width needs; Close's width follows its
  // caption.
  void LayoutToolbar();
  bool PreviewAllowed() const override;
};
