#pragma once
// The settings dialog: sound output, PTT port and lines, reverse keying and the Morse
// identification. It holds no state of its own: every opening refills it from Tty_Params.

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/StdCtrls.h"

class TSetupForm : public TForm {
 public:
  explicit TSetupForm(TComponent* owner);

  TButton* SetupOK;
  TButton* SetupApply;
  TButton* SetupSave;
  TButton* SetupCancel;
  TPageControl* PageControl1;
  TTabSheet* InterfacePage;
  TTabSheet* CwIdPage;
  TLabel* Label29;
  TComboBox* OutputCardNumBox;
  TComboBox* OutputCardChannelBox;
  TCheckBox* ReverseBox;
  TLabel* Label30;
  TEdit* OutSamplingRateEdit;
  TLabel* Label2;
  TComboBox* PortTypeBox;
  TLabel* Label4;
  TComboBox* PortNumberBox;
  TMaskEdit* XPortEdit;
  TLabel* PttLabel;
  TComboBox* PttPinBox;
  TLabel* KestrunLabel1;
  TLabel* Pwr1Label;
  TComboBox* Power1PinBox;
  TLabel* Pwr2Label;
  TComboBox* Power2PinBox;
  TCheckBox* UseCwIdBox;
  TEdit* CwIdEdit;

  void FillSetupForm();
  void PortTypeBoxChange(TObject* Sender);
  void PortNumberBoxChange(TObject* Sender);
  void PttPinBoxChange(TObject* Sender);
  void ApplySetup();

  void SetupOKClick(TObject* Sender);
  void SetupApplyClick(TObject* Sender);
  void SetupSaveClick(TObject* Sender);
  void SetupCancelClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

 private:
  // Rebuilds the port-number and pin lists for the selected port type and selects the port
  // number at `numberIndex` in the new list.
  void ShowPortType(int numberIndex);
  // Places the pages' rows and the buttons for the fonts they show, widening and lengthening
  // the dialog where those need it.
  void LayOut();
  void CloseDialog();

  // A stored serial port beyond the list's COM25 (0: none): the list shows it as one more
  // entry, so that applying keeps a port the operator never touched.
  int unlistedSerialPort_ = 0;
};

extern TSetupForm* SetupForm;
