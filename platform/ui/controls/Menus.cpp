/*
 * Pairs each menu item with a QAction and keeps the item tree in parent_ and items_, beside the
 * toolkit's own menus. A choice by the user travels from the action's triggered signal to Click()
 * and on to OnClick under RunHandler. Main and popup menus hang their top-level items below a root
 * item but show the actions in their own bar or menu. Both trees have to be changed together.
 */
#include "platform/ui/controls/Menus.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/controls/Controls.h"

namespace {

// The code page of the control that owns the item, directly or through its menu: a menu
// speaks its form's language.
int OwnersCodePage(const TComponent& item) {
  // The nearest control up the owner chain decides. For an item owned by a menu that a form owns,
  // the walk passes the menu and stops at the form.
  for (const TComponent* owner = item.Owner(); owner; owner = owner->Owner()) {
    if (auto* control = dynamic_cast<const TControl*>(owner)) return CharsetCodePage(control->FontCharset());
  }
  return CharsetCodePage(DEFAULT_CHARSET);
}

}  // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction()) {
  QObject::connect(action_, &QAction::triggered, [this] {
    // The toolkit toggles checkable actions by itself; here check marks belong to the handlers.
    action_->setChecked(checked_);
    Click();
  });
}

TMenuItem::~TMenuItem() {
  // Children are only unlinked, not deleted: their lifetime belongs to their owner. Without this,
  // a child destroyed later would erase itself from the list of a dead parent.
  for (TMenuItem* child : items_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->items_, this);
  delete submenu_;
  delete action_;
}

void TMenuItem::Add(TMenuItem* item) {
  if (item->parent_) std::erase(item->parent_->items_, item);
  item->parent_ = this;
  items_.push_back(item);
  // The submenu is made with the first child, so an item without children stays a plain action
  // that can be triggered.
  if (!submenu_) {
    submenu_ = new QMenu();
    action_->setMenu(submenu_);
  }
  submenu_->addAction(item->action_);
}

void TMenuItem::SetCaption(const AnsiString& value) {
  caption_ = value;
  action_->setText(ToQString(value, OwnersCodePage(*this)));
  // The caption "-" makes the item a separator line.
  action_->setSeparator(value == "-");
}

void TMenuItem::ShowCaptionsAgain() {
  SetCaption(caption_);
  for (TMenuItem* item : items_) item->ShowCaptionsAgain();
}

void TMenuItem::SetChecked(bool value) {
  if (value && RadioItem && parent_) {
    for (TMenuItem* sibling : parent_->items_) {
      // Passing false skips this block in the sibling, so the recursion ends after one level. With
      // A and B in group 1 and C in group 2, checking A clears B and leaves C alone.
      if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex) sibling->SetChecked(false);
    }
  }
  checked_ = value;
  // A plain item is checkable only while it is checked; a radio item stays checkable either way.
  action_->setCheckable(value || RadioItem);
  action_->setChecked(value);
}

void TMenuItem::SetVisible(bool value) {
  visible_ = value;
  action_->setVisible(value);
}

void TMenuItem::SetEnabled(bool value) {
  enabled_ = value;
  action_->setEnabled(value);
}

void TMenuItem::Click() {
  // A disabled item ignores a click made by the program too; visibility is not asked.
  if (enabled_ && OnClick) RunHandler([this] { OnClick(this); });
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)), bar_(new QMenuBar()) {}

TMainMenu::~TMainMenu() {
  FreeOwned();
  // The QPointer turns null when the bar has been deleted elsewhere, and deleting null does
  // nothing.
  delete bar_.data();
}

void TMainMenu::Add(TMenuItem* item) {
  root_->items_.push_back(item);
  item->parent_ = root_;
  bar_->addAction(item->action_);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)), menu_(new QMenu()) {}

TPopupMenu::~TPopupMenu() {
  FreeOwned();
  delete menu_;
}

void TPopupMenu::Add(TMenuItem* item) {
  if (item->parent_) std::erase(item->parent_->items_, item);
  // Linked by hand instead of through root_->Add, so that the action lands in menu_ and not in a
  // submenu of root_.
  root_->items_.push_back(item);
  item->parent_ = root_;
  menu_->addAction(item->action_);
}

void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) RunHandler([this] { OnPopup(this); });
  menu_->popup(QPoint(X, Y));
}
