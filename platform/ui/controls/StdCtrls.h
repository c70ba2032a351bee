#pragma once
// Standard controls: labels, push buttons, check boxes, edits and drop-down lists.

#include <vector>

#include "platform/ui/controls/Controls.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  // Centres the caption within the label's width; a centred label keeps its width instead of
  // sizing itself to its caption.
  void SetCentred(bool value);
  // Off: the label keeps the width it is given, whatever its caption.
  void SetAutoSize(bool value) { autoSize_ = value; }

 protected:
  void CaptionChanged() override;
  void FontChanged() override { CaptionChanged(); }

 private:
  bool autoSize_ = true;
};

class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner);

  // Not 0: clicking the button also ends the modal showing of its form with this result.
  int ModalResult = 0;
  // Makes the Escape key click the button; the button must be placed on its form first.
  void SetCancel(bool value);
  void Click() override;

 protected:
  void CaptionChanged() override;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  // A change fires OnClick, also when the program makes it.
  void SetChecked(bool value);

 protected:
  void CaptionChanged() override;
  void FontChanged() override { CaptionChanged(); }
};

class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* owner);
  AnsiString Text() const;
  void SetText(const AnsiString& value);
  void SetMaxLength(int value);

  // Runs after every change of the text, by the user or by SetText.
  TNotifyEvent OnChange;

 protected:
  QLineEdit* Edit() const;
};

// An edit with an input mask: "A" stands for a required letter or digit; after the first
// ';' a '1' keeps literal characters in Text, and the character after the second ';' fills
// empty places.
class TMaskEdit : public TEdit {
 public:
  explicit TMaskEdit(TComponent* owner);
  void SetEditMask(const AnsiString& mask);
};

// A drop-down list of fixed entries (no free text). OnChange runs when the user picks an
// entry, not when the program selects one.
class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* owner);

  void Clear();
  void Add(const AnsiString& item);
  void SetItem(int index, const AnsiString& item);
  int Count() const;
  AnsiString Item(int index) const;
  // -1: nothing selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  void SetDropDownCount(int rows);

  TNotifyEvent OnChange;

  QComboBox* Combo() const;
};

// A framed group of controls with its caption in the frame's top edge. Child positions are
// relative to the frame's outer corner, as in a stored form.
class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);

 protected:
  void CaptionChanged() override;

 private:
  QGroupBox* Box() const;
};
