#pragma once
// The print dialog: margins, placement, size mode, gamma and the measure unit beside a
// preview of the page; OK prints and closes, Cancel closes.

#include "imaging/dialogs/print/PrintFormBase.h"

class Tfrkprnform2 : public TRKPrintFormBase {
 public:
  explicit Tfrkprnform2(TComponent* Owner);

  // Stores the language and sets every word of the dialog.
  void SetLanguage(TMsgLanguage Value);
  // The margins group's caption and the unit labels for MeasureUnit.
  void SetLanguage_units();
  TMsgLanguage Language = msSystem;

  TGroupBox* GroupBox1;
  TGroupBox* GroupBox2;
  TGroupBox* GroupBox3;
  TGroupBox* GroupBox4;
  TGroupBox* GroupBox5;
  TGroupBox* GroupBox6;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TLabel* Label4;
  TLabel* Label5;
  TLabel* Label6;
  TLabel* Label7;
  TLabel* Label8;
  TLabel* Label9;
  TLabel* Label10;
  // Measure units: "Inches", "cm".
  TComboBox* ComboBox2;
  TButton* Button1;  // OK: prints, then closes
  TButton* Button2;  // Cancel
  TButton* Button4;  // Printer setup

  void ComboBox2Change(TObject* Sender);
  // The OK button: the page is printed, and only a printed page closes the dialog.
  void Button1Click(TObject* Sender);

 protected:
  TEdit* MarginField(int Side) const override;
  void EnableSpecifiedSize(bool Enabled) override;
  void FormActivate(TObject* Sender) override;

 private:
  void PlaceUnitChooser();
  // Places the controls for the current words and font: the designed places, or further
  // apart where the words need it; the columns and the dialog grow, and the dialog comes back
  // to the middle of the screen when it does. Each group's part gives the width it needs.
  void LayOutForWords();
  int LayOutMargins();
  int LayOutSize();
  int LayOutGamma();
};
