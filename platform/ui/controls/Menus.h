#pragma once
// Main menus. A checked radio item unchecks the other radio items of its group among its
// siblings; clicking an item runs OnClick and leaves the check marks to the handler.

#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/text/CodePage.h"

class QAction;
class QMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }

  // The caption shows in the code page of the character set of the control that owns the
  // item (directly or through its menu).
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& value);
  // Shows the captions of the item and of the items below it again, after the owner's
  // character set changed.
  void ShowCaptionsAgain();
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool RadioItem = false;
  int GroupIndex = 0;
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // A number the program gives the item to tell its items apart in a shared handler.
  int Tag = 0;

  TNotifyEvent OnClick;
  void Click();

  // The toolkit's action of this item (for tests and for the menu that shows it).
  QAction* Action() const { return action_; }

 private:
  friend class TMainMenu;
  friend class TPopupMenu;

  AnsiString caption_;
  bool checked_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  QAction* action_;
  QMenu* submenu_ = nullptr;
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  // Top-level items.
  TMenuItem* Items() const { return root_; }
  void Add(TMenuItem* item);
  QMenuBar* MenuBar() const { return bar_; }

 private:
  TMenuItem* root_;
  QPointer<QMenuBar> bar_;  // the form's layout may delete it first
};

// ---- Popup menus ----
// A menu shown at a screen point on demand. OnPopup runs just before it shows, so that the
// program can enable its items; it shows without waiting for the user's choice.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  TMenuItem* Items() const { return root_; }
  void Add(TMenuItem* item);
  void Popup(int X, int Y);
  TNotifyEvent OnPopup;

  // The toolkit's menu (for tests).
  QMenu* Menu() const { return menu_; }

 private:
  TMenuItem* root_;
  QMenu* menu_;
};
