/*
 * Keeps a list of AnsiString entries in a QListWidget, which holds the texts, the selection and
 * the check marks itself. Texts go in through ShownText and come back through TypedText. A user's
 * click arrives by the itemClicked signal and ends in Click(), as do ClickItem and ToggleItem,
 * while SetItemIndex and SetChecked change only the widget.
 */
#include "platform/ui/controls/ListBoxes.h"

#include <QListWidget>

#include "platform/gfx/QtText.h"

TListBox::TListBox(TComponent* owner) : TControl(owner, new QListWidget()) {
  QObject::connect(List(), &QListWidget::itemClicked, [this](QListWidgetItem*) { Click(); });
}

QListWidget* TListBox::List() const { return static_cast<QListWidget*>(Widget()); }

void TListBox::Clear() { List()->clear(); }

void TListBox::Add(const AnsiString& item) {
  // Naming the list as parent appends the entry and gives it to the list, which deletes it in
  // Clear().
  auto* entry = new QListWidgetItem(ShownText(item), List());
  if (!checkable_) return;
  entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
  entry->setCheckState(Qt::Unchecked);
}

int TListBox::Count() const { return List()->count(); }

AnsiString TListBox::Item(int index) const {
  const QListWidgetItem* item = List()->item(index);
  return item ? TypedText(item->text()) : AnsiString();
}

int TListBox::ItemIndex() const { return List()->currentRow(); }

void TListBox::SetItemIndex(int index) { List()->setCurrentRow(index); }

void TListBox::ClickItem(int index) {
  if (index < 0 || index >= Count()) return;
  SetItemIndex(index);
  Click();
}

// Add reads this flag at each insertion, so it has to be set before the first entry.
TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner) { checkable_ = true; }

bool TCheckListBox::Checked(int index) const {
  const QListWidgetItem* item = List()->item(index);
  return item && item->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool value) {
  QListWidgetItem* item = List()->item(index);
  if (item) item->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::ToggleItem(int index) {
  if (index < 0 || index >= Count()) return;
  // The mark flips before Click(), so a handler that reads Checked(index) sees the new state.
  SetChecked(index, !Checked(index));
  SetItemIndex(index);
  Click();
}
