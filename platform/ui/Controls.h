#pragma once
// Visual controls over Qt widgets. Positions and sizes are in pixels relative to the
// parent's client area, as the stored form descriptions give them.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/ui/Messages.h"

class TWinControl;
class MessageReceiver;

enum TAlign { alNone, alTop, alBottom, alClient };


class TControl : public TComponent {
 public:
  TControl(TComponent* owner, QWidget* widget);
  ~TControl() override;

  QWidget* Widget() const { return widget_; }

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  bool Enabled() const;
  void SetEnabled(bool value);

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& value);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);

  void SetFont(const char* name, int points, TFontStyles style = 0);
  void SetFontColor(TColor color);

  TNotifyEvent OnClick;
  // Fires OnClick as a user's click would.
  virtual void Click();

 protected:
  virtual void CaptionChanged() {}
  virtual void FontChanged() {}

 private:
  QPointer<QWidget> widget_;
  TWinControl* parent_ = nullptr;
  AnsiString caption_;
  TAlign align_ = alNone;
  bool visible_ = true;
};

// A control that has a window handle: it can parent other controls and receive messages.
class TWinControl : public TControl {
 public:
  TWinControl(TComponent* owner, QWidget* widget);
  ~TWinControl() override;

  HWND Handle() const;
  // The widget in which child controls are placed.
  virtual QWidget* ClientWidget() const { return Widget(); }
  int ClientWidth() const;
  int ClientHeight() const;

  using TMessageHandler = std::function<void(TMessage&)>;
  void SetMessageHandler(UINT msg, TMessageHandler handler);
  // Runs the handler of the message (nothing when there is none).
  void Dispatch(TMessage& message);

  // Lays out the children whose Align is not alNone, in the order they were parented.
  void AlignControls();

 private:
  friend class TControl;
  std::vector<TControl*> children_;
  std::map<UINT, TMessageHandler> handlers_;
  std::unique_ptr<MessageReceiver> receiver_;
};
