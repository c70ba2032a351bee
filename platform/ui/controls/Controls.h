#pragma once
// Visual controls over Qt widgets. Positions and sizes are in pixels relative to the
// parent's client area, as the stored form descriptions give them.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Point.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/text/CodePage.h"
#include "platform/ui/app/Messages.h"
#include "platform/ui/input/Cursors.h"
#include "platform/ui/input/Input.h"

class TWinControl;
class MessageReceiver;
class InputFilter;

enum TAlign { alNone, alTop, alBottom, alClient };

// Limits of a control's size in pixels; 0 sets no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
};

class TPopupMenu;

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
  // The width and height the control's content (caption, glyph, frame) needs in its present
  // font.
  int ContentWidth() const;
  int ContentHeight() const;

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
  // The character set of the control's texts: its own when set, else its parent's. Setting it
  // shows the captions and hints of the control and its children again, read in its code page;
  // texts given afterwards are read in it too.
  TFontCharset FontCharset() const;
  void SetFontCharset(TFontCharset value);
  // The size the control asks for to show its content in its font (a push button keeps the
  // style's margins around its caption), and measures of text in its font.
  int PreferredWidth() const;
  int PreferredHeight() const;
  // As PreferredWidth, without the least width the style gives every push button: for a
  // button whose caption is a sign or two, where the room is narrow.
  int CaptionWidth() const;
  int TextWidth(const AnsiString& text) const;
  int LineHeight() const;

  // The text shown when the mouse rests over the control.
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& value);

  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& value);

  // The mouse cursor over the control (a cr* id).
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value);

  TNotifyEvent OnClick;
  // Fires OnClick as a user's click would.
  virtual void Click();

  // Mouse positions are in client coordinates; while a button is held, or the control has
  // captured the mouse, they may lie outside the client area, negative ones included.
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;

  // Converts a point in screen coordinates to the control's client coordinates.
  TPoint ScreenToClient(const TPoint& point) const;
  // Converts a point in the control's client coordinates to screen coordinates.
  TPoint ClientToScreen(const TPoint& point) const;
  // The menu the program gives the control for its context; not owned.
  TPopupMenu* PopupMenu = nullptr;

 protected:
  // A button pressed (ssDouble in shift for the second press of a double click), the mouse
  // moved, a button released. The base fires OnMouseDown, OnMouseMove, OnMouseUp.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The control's window gained or lost the keyboard focus.
  virtual void FocusChanged(bool /*focused*/) {}
  // Where the client area starts inside the widget (after a frame); mouse positions are
  // given from there.
  virtual QPoint ClientOrigin() const { return {}; }
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // A turn of the wheel over the control; true when it was handled. The base fires
  // OnMouseWheel.
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  virtual void CaptionChanged() {}
  virtual void FontChanged() {}
  // FontCharset may have changed: the control's own or a parent's was set, or it moved to
  // another parent.
  virtual void CharsetChanged() {}
  // A text of the control as the toolkit shows it, and back, in the code page of FontCharset.
  QString ShownText(std::string_view text) const;
  AnsiString TypedText(const QString& text) const;
  // Takes the mouse events of `from`, and its keys when `keys`, instead of those of the
  // widget taken so far.
  void RouteInput(QWidget* from, bool keys);

 private:
  friend class InputFilter;
  friend bool DeliverKey(TWinControl& control, const QKeyEvent& event);
  void ShowTextsAgain();
  QPointer<QWidget> widget_;
  QPointer<QWidget> inputWidget_;
  std::unique_ptr<InputFilter> input_;
  TSizeConstraints constraints_;
  TCursor cursor_ = crDefault;
  TWinControl* parent_ = nullptr;
  AnsiString caption_;
  AnsiString hint_;
  TAlign align_ = alNone;
  std::optional<TFontCharset> charset_;
  bool visible_ = true;
};

// A control that has a window handle: it can parent other controls and receive messages.
class TWinControl : public TControl {
 public:
  TWinControl(TComponent* owner, QWidget* widget);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }
  // The widget in which child controls are placed.
  virtual QWidget* ClientWidget() const { return Widget(); }
  virtual int ClientWidth() const;
  virtual int ClientHeight() const;

  using TMessageHandler = std::function<void(TMessage&)>;
  void SetMessageHandler(UINT msg, TMessageHandler handler);
  // Runs the handler of the message (nothing when there is none).
  void Dispatch(TMessage& message);

  // The children, in the order they were parented.
  int ControlCount() const { return static_cast<int>(children_.size()); }
  TControl* Controls(int index) const { return children_.at(static_cast<std::size_t>(index)); }

  // Lays out the children whose Align is not alNone, in the order they were parented.
  void AlignControls();

  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // Fire the key handlers; true when the key was consumed.
  virtual bool DoKeyDown(WORD& key, TShiftState shift);
  virtual bool DoKeyPress(char& key);
  virtual bool DoKeyUp(WORD& key, TShiftState shift);

  // Visible and enabled: the control can take the keyboard focus.
  bool CanFocus() const;
  void SetFocus();
  bool Focused() const;

 private:
  friend class TControl;
  std::vector<TControl*> children_;
  std::map<UINT, TMessageHandler> handlers_;
  std::unique_ptr<MessageReceiver> receiver_;
  const HWND handle_;
};
