#pragma once
// Lists of texts: a plain list box with one selected entry, and a list whose entries carry
// check boxes. OnClick runs when the user picks or checks an entry, not when the program
// does.

#include "platform/ui/controls/Controls.h"

class QListWidget;

class TListBox : public TControl {
 public:
  explicit TListBox(TComponent* owner);

  void Clear();
  void Add(const AnsiString& item);
  int Count() const;
  AnsiString Item(int index) const;
  // -1: nothing selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Selects the entry as a user's click does, OnClick included.
  void ClickItem(int index);

 protected:
  QListWidget* List() const;
  // Entries carry check boxes.
  bool checkable_ = false;
};

class TCheckListBox : public TListBox {
 public:
  explicit TCheckListBox(TComponent* owner);

  bool Checked(int index) const;
  void SetChecked(int index, bool value);
  // Toggles the entry's check as a user's click does, OnClick included.
  void ToggleItem(int index);
};
