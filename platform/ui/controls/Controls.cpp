/*
 * Carries the controls' properties over to Qt widgets and keeps what Qt does not hold: the control
 * tree, alignment, captions as bytes, and character sets. Changes of parent, bounds or alignment
 * lead to AlignControls, which lays out a parent's children; a change of character set runs down
 * the tree and converts the texts again. Input is taken by an event filter that RouteInput
 * installs, and the virtual mouse and key methods pass it to the program's handlers. Qt may delete
 * a widget before its control, so the widget is held by a QPointer and tested before use.
 */
#include "platform/ui/controls/Controls.h"

#include <algorithm>

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/gfx/QtColor.h"
#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/input/QtCursors.h"
#include "platform/ui/input/QtInput.h"

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {
  RouteInput(widget, false);
}

TControl::~TControl() {
  // Leaving the parent comes first, so that its list of children keeps no pointer to this control.
  // The filter then comes off before the widget is deleted, so that events sent while the widget
  // dies do not reach a half-destroyed control.
  SetParent(nullptr);
  if (inputWidget_) inputWidget_->removeEventFilter(input_.get());
  delete widget_.data();
}

void TControl::RouteInput(QWidget* from, bool keys) {
  // One widget feeds the control at a time: the filter leaves the former one before it is
  // replaced. With a null `from` the new filter is attached to nothing.
  if (inputWidget_) inputWidget_->removeEventFilter(input_.get());
  input_ = std::make_unique<InputFilter>(this, keys);
  inputWidget_ = from;
  if (!from) return;
  // Moves reach the handlers with no button held too, as the framework's controls see them.
  from->setMouseTracking(true);
  from->installEventFilter(input_.get());
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  // Taken while the old parent still counts. The comparison at the end then converts the texts
  // again only if the move changed the set; a control with a set of its own sees no change.
  const TFontCharset charset = FontCharset();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (!widget_) return;
  if (parent_) {
    parent_->children_.push_back(this);
    widget_->setParent(parent_->ClientWidget());
    // Qt hides a widget when its parent changes, so the wanted visibility has to be applied again.
    widget_->setVisible(visible_);
    parent_->AlignControls();
  } else {
    widget_->setParent(nullptr);
  }
  if (parent_ && FontCharset() != charset) ShowTextsAgain();
}

int TControl::Left() const { return widget_ ? widget_->x() : 0; }
int TControl::Top() const { return widget_ ? widget_->y() : 0; }
int TControl::Width() const { return widget_ ? widget_->width() : 0; }
int TControl::Height() const { return widget_ ? widget_->height() : 0; }
int TControl::ContentWidth() const { return widget_ ? widget_->sizeHint().width() : 0; }
int TControl::ContentHeight() const { return widget_ ? widget_->sizeHint().height() : 0; }
// The four setters go through the virtual SetBounds, so an override of it sees their changes too.
void TControl::SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
void TControl::SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
void TControl::SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
void TControl::SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!widget_) return;
  // Qt keeps the size at or above the minimum from SetConstraints: a width of 10 with MinWidth 50
  // gives 50.
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  if (auto* self = dynamic_cast<TWinControl*>(this)) self->AlignControls();
}

void TControl::SetVisible(bool value) {
  // Kept even when the widget cannot show yet; SetParent applies it later.
  visible_ = value;
  // A control without a parent shows only when it is a window of its own (a popup).
  if (widget_ && (parent_ || !value || widget_->isWindow())) widget_->setVisible(value);
}

bool TControl::Enabled() const { return widget_ && widget_->isEnabled(); }

void TControl::SetEnabled(bool value) {
  if (widget_) widget_->setEnabled(value);
}

void TControl::SetCaption(const AnsiString& value) {
  // Stored before the call, because overrides of CaptionChanged read Caption().
  caption_ = value;
  CaptionChanged();
}

void TControl::SetAlign(TAlign value) {
  align_ = value;
  if (parent_) parent_->AlignControls();
}

void TControl::SetFont(const char* name, int points, TFontStyles style) {
  if (!widget_) return;
  QFont font(QString::fromLatin1(name), points);
  font.setBold(style & fsBold);
  font.setItalic(style & fsItalic);
  font.setUnderline(style & fsUnderline);
  widget_->setFont(font);
  FontChanged();
}

int TControl::PreferredWidth() const {
  if (!widget_) return 0;
  // A list asks for its longest entry: the toolkit measures its entries only once it shows.
  if (auto* list = qobject_cast<QComboBox*>(widget_)) {
    int longest = 0;
    for (int i = 0; i < list->count(); ++i) {
      longest = std::max(longest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
    }
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QSize text(longest, list->fontMetrics().height());
    // The style adds its frame and arrow to the longest entry; the result is never below the
    // toolkit's own hint.
    return std::max(list->sizeHint().width(), list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, list).width());
  }
  const int hinted = widget_->sizeHint().width();
  // A button takes the larger of the two: a hint of 75 and a caption width of 90 give 90.
  return qobject_cast<QPushButton*>(widget_) ? std::max(hinted, CaptionWidth()) : hinted;
}

int TControl::CaptionWidth() const {
  auto* button = qobject_cast<QPushButton*>(widget_);
  // PreferredWidth calls back here only for a push button, so the two cannot call each other
  // without end.
  if (!button) return PreferredWidth();
  // Its caption between the style's margins and the button's frame on both sides.
  constexpr int kButtonFrame = 4;
  const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  // The & marks the shortcut letter and takes no room of its own. A text of 20 pixels with a style
  // margin of 6 needs 20 + 12 + 4 = 36.
  return button->fontMetrics().horizontalAdvance(button->text().remove('&')) + margins + kButtonFrame;
}

int TControl::PreferredHeight() const { return widget_ ? widget_->sizeHint().height() : 0; }

int TControl::TextWidth(const AnsiString& text) const {
  return widget_ ? widget_->fontMetrics().horizontalAdvance(ShownText(text)) : 0;
}

int TControl::LineHeight() const { return widget_ ? widget_->fontMetrics().height() : 0; }

void TControl::SetHint(const AnsiString& value) {
  // The bytes are kept beside the converted tooltip, so that ShowTextsAgain can read them in
  // another code page.
  hint_ = value;
  if (widget_) widget_->setToolTip(ShownText(value));
}

// Climbs the parents until one has a set of its own; a control with none above it gets
// DEFAULT_CHARSET.
TFontCharset TControl::FontCharset() const {
  if (charset_) return *charset_;
  return parent_ ? parent_->FontCharset() : DEFAULT_CHARSET;
}

void TControl::SetFontCharset(TFontCharset value) {
  charset_ = value;
  ShowTextsAgain();
}

void TControl::ShowTextsAgain() {
  CaptionChanged();
  SetHint(hint_);
  CharsetChanged();
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    // Children with a character set of their own are visited too; their texts come out the same.
    for (TControl* child : self->children_) child->ShowTextsAgain();
  }
}

QString TControl::ShownText(std::string_view text) const { return ToQString(text, CharsetCodePage(FontCharset())); }

AnsiString TControl::TypedText(const QString& text) const { return FromQString(text, CharsetCodePage(FontCharset())); }

void TControl::SetFontColor(TColor color) {
  if (!widget_) return;
  // A copy with one role changed, so the widget's other colours stay.
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget_->setPalette(palette);
}

void TControl::SetConstraints(const TSizeConstraints& value) {
  constraints_ = value;
  if (widget_) widget_->setMinimumSize(std::max(value.MinWidth, 0), std::max(value.MinHeight, 0));
}

void TControl::SetCursor(TCursor value) {
  cursor_ = value;
  if (!widget_) return;
  if (value == crDefault) {
    // Without a cursor of its own the widget shows its parent's.
    widget_->unsetCursor();
  } else {
    widget_->setCursor(QtCursorOf(value));
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

TPoint TControl::ScreenToClient(const TPoint& point) const {
  if (!widget_) return point;
  // Qt maps to the widget's corner, frame included, so the client origin is taken off here and
  // added in ClientToScreen. With the widget at (100, 100) and an origin of (2, 2), the screen
  // point (110, 105) becomes (8, 3).
  const QPoint local = widget_->mapFromGlobal(QPoint(point.x, point.y)) - ClientOrigin();
  return {local.x(), local.y()};
}

TPoint TControl::ClientToScreen(const TPoint& point) const {
  if (!widget_) return point;
  const QPoint global = widget_->mapToGlobal(QPoint(point.x, point.y) + ClientOrigin());
  return {global.x(), global.y()};
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  // Stays false when there is no handler or the handler leaves it alone.
  bool handled = false;
  if (OnMouseWheel) RunHandler([&] { OnMouseWheel(this, shift, wheelDelta, x, y, handled); });
  return handled;
}

void TControl::Click() {
  if (OnClick) RunHandler([this] { OnClick(this); });
}

// receiver_ must stay declared before handle_ in the class: members are built in that order, and
// registering the window needs the receiver.
TWinControl::TWinControl(TComponent* owner, QWidget* widget)
    : TControl(owner, widget),
      receiver_(std::make_unique<MessageReceiver>(this)),
      handle_(RegisterWindow(receiver_.get())) {
  // The base constructor routed the mouse only; this replaces its filter with one that takes keys
  // as well.
  RouteInput(widget, true);
}

TWinControl::~TWinControl() {
  UnregisterWindow(handle_);
  // Loops over a copy, since SetParent(nullptr) removes the child from children_. Children are
  // detached, not deleted: otherwise Qt would delete their widgets along with this one in the base
  // destructor.
  for (TControl* child : std::vector<TControl*>(children_)) child->SetParent(nullptr);
}

int TWinControl::ClientWidth() const { return ClientWidget() ? ClientWidget()->width() : 0; }
int TWinControl::ClientHeight() const { return ClientWidget() ? ClientWidget()->height() : 0; }

// A second handler for the same message replaces the first; an empty one makes Dispatch do
// nothing.
void TWinControl::SetMessageHandler(UINT msg, TMessageHandler handler) { handlers_[msg] = std::move(handler); }

void TWinControl::Dispatch(TMessage& message) {
  const auto it = handlers_.find(message.Msg);
  if (it != handlers_.end() && it->second) RunHandler([&] { it->second(message); });
}

// Visible() is only the control's own setting, while the widget's isVisible() also needs its
// parents shown: a control on a hidden page cannot take the focus.
bool TWinControl::CanFocus() const { return Widget() && Visible() && Enabled() && Widget()->isVisible(); }

void TWinControl::SetFocus() {
  if (CanFocus()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

bool TWinControl::DoKeyDown(WORD& key, TShiftState shift) {
  // A key that is 0 on entry fires nothing and returns false. A handler consumes a key by setting
  // it to 0, which the return value reports; DoKeyPress and DoKeyUp keep the same rule.
  if (key == 0 || !OnKeyDown) return false;
  RunHandler([&] { OnKeyDown(this, key, shift); });
  return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
  if (key == 0 || !OnKeyPress) return false;
  RunHandler([&] { OnKeyPress(this, key); });
  return key == 0;
}

bool TWinControl::DoKeyUp(WORD& key, TShiftState shift) {
  if (key == 0 || !OnKeyUp) return false;
  RunHandler([&] { OnKeyUp(this, key, shift); });
  return key == 0;
}

// Works inward from both edges in child order. In a client area 100 high, a top child of 20 and
// then a bottom child of 19 leave an alClient child y = 20 and height 61. An alClient child gets
// only what the children before it left, so strips parented after it overlap it.
void TWinControl::AlignControls() {
  QWidget* client = ClientWidget();
  if (!client) return;
  int top = 0;
  int bottom = client->height();
  for (TControl* child : children_) {
    QWidget* w = child->Widget();
    if (!w) continue;
    switch (child->Align()) {
      case alTop:
        w->setGeometry(0, top, client->width(), w->height());
        top += w->height();
        break;
      case alBottom:
        bottom -= w->height();
        w->setGeometry(0, bottom, client->width(), w->height());
        break;
      case alClient:
        // When the strips need more than the height there is, the height is cut to 0 instead of
        // going negative.
        w->setGeometry(0, top, client->width(), std::max(bottom - top, 0));
        break;
      case alNone:
        break;
    }
  }
}
