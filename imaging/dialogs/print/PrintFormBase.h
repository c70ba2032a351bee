#pragma once
// What the print dialog and the full-window print preview share: the fields the user
// types margins, sizes and gamma into, the nine placement buttons, the size modes, the
// preview view, and the one routine that turns them into a preview or a printed page.
//
// Lengths are typed in the form's measure unit and reach the I/O component in inches.

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/print/PrintDialogKinds.h"
#include "imaging/io/print/PrintLayout.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/views/single/RastekView.h"
#include "platform/print/PrinterSetupDialog.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/StdCtrls.h"

// The values of the form, lengths in inches.
struct TPrintFormValues {
  TPrintMargins Margins;
  TRKVerticalPos VerticalPos = rkvpCENTER;
  TRKHorizontalPos HorizontalPos = rkhpCENTER;
  TRKSize Size = rksFITTOPAGE;
  double Width = 1, Height = 1;
  double Gamma = 1;
};

// The smallest gamma the forms pass on: lower values, 0 included, mean no sensible curve.
constexpr double kMinPrintGamma = 0.1;

class TRKPrintFormBase : public TForm {
 public:
  explicit TRKPrintFormBase(TComponent* Owner);

  // Set by the opener.
  TRastekIO* IO = nullptr;
  TRKDialogsMeasureUnit MeasureUnit = rkduInches;
  AnsiString PrintTitle;

  // The margin fields, the specified width and height ("Edit5", "Edit6") and gamma
  // ("Edit7"), each with its up-down.
  TEdit* Edit1;
  TEdit* Edit2;
  TEdit* Edit3;
  TEdit* Edit4;
  TEdit* Edit5;
  TEdit* Edit6;
  TEdit* Edit7;
  TUpDown* UpDown1;
  TUpDown* UpDown2;
  TUpDown* UpDown3;
  TUpDown* UpDown4;
  TUpDown* UpDown5;
  TUpDown* UpDown6;
  TUpDown* UpDown7;
  // Size modes, in the order of TRKSize.
  TComboBox* ComboBox1;
  // Placement: top row 1 .. 3, centre row 4 .. 6, bottom row 7 .. 9, left to right.
  TSpeedButton* SpeedButtons[9];
  TRastekView* RastekView1;
  TPrinterSetupDialog PrinterSetupDialog1;

  // What the form's fields say now.
  TPrintFormValues Values() const;
  // The I/O component's page preview in the view (nothing without IO).
  void RefreshPreview();
  // Prints one page on the process's printer. A failure is shown and answered false;
  // nothing is printed without IO.
  bool PrintPage();
  // A step of a margin or size field: up adds 0.01, down subtracts it, never below 0.
  void incdecmargins(TEdit* Field, TUDBtnType Button);
  // A step of the gamma field by 0.1, never below the smallest gamma.
  void incdecgamma(TUDBtnType Button);
  // Runs the printer setup dialog, then refreshes the preview.
  void PrinterSetup();

 protected:
  // In the dialog the fields are top, left, right, bottom; in the preview left, top,
  // right, bottom.
  virtual TEdit* MarginField(int Side) const = 0;
  // The preview refreshes only when there is room for it.
  virtual bool PreviewAllowed() const { return true; }
  // The size mode chosen: the specified-size fields are usable only for "Specified size".
  virtual void EnableSpecifiedSize(bool Enabled);
  void ComboBox1Change(TObject* Sender);
  // Size mode "Fit to page" once, when the form first becomes active; every activation
  // refreshes the preview.
  virtual void FormActivate(TObject* Sender);
  // The shared controls exist from the constructor on, without a parent: each form places
  // them.
  static void Place(TControl* Control, TWinControl* Parent, int Left, int Top, int Width, int Height);
  // The chooser's four size modes, in the words given.
  void FillSizeModes(const AnsiString& Normal, const AnsiString& Fit, const AnsiString& Stretch,
                     const AnsiString& Specified);
  // The word in the language given, as a text of the system's code page.
  static AnsiString Blanked(TMsgLanguageWords Word, TMsgLanguage Language);

 private:
  bool activatedOnce_ = false;
};

// Text of a length or a factor as the forms write it back.
AnsiString PrintFieldText(double Value);
// A field's number: either decimal separator; Default for text that is no finite number.
double PrintFieldValue(const AnsiString& Text, double Default);
