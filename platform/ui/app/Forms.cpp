#include "platform/ui/app/Forms.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/gfx/QtColor.h"
#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/app/ShutdownSignals.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/PaintSurface.h"
#include "platform/ui/desktop/Shell.h"
#include "platform/ui/input/QtInput.h"

TApplication* Application = nullptr;

namespace {

MessageBoxHook& BoxHook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { BoxHook() = std::move(hook); }

class FormWidget : public QWidget {
 public:
  explicit FormWidget(TForm* form) : form_(form) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!form_->DoCloseQuery()) {
      event->ignore();
      return;
    }
    event->accept();
    if (Application && Application->MainForm == form_) Application->Terminate();
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_->DoActivate();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    form_->DoResize();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!form_->KeyPreview && DeliverKey(*form_, *event)) return;
    QWidget::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!form_->KeyPreview && DeliverKey(*form_, *event)) return;
    QWidget::keyReleaseEvent(event);
  }

 private:
  TForm* form_;
};

// The client area, where the form's controls lie and where a form that paints itself paints.
class ClientArea : public QWidget {
 public:
  ClientArea(TForm* form, QWidget* parent) : QWidget(parent), form_(form) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!form_->OnPaint) return QWidget::paintEvent(event);
    form_->surface_->Render(*this, form_->color_, [this] { RunHandler([this] { form_->OnPaint(form_); }); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) form_->Click();
  }

 private:
  TForm* form_;
};

// Gives a form with KeyPreview the key presses and releases meant for any widget of its
// window first.
class KeyPreviewFilter : public QObject {
 public:
  explicit KeyPreviewFilter(TForm* form) : form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys only ever go to windows and widgets. The events of other objects are not even
    // looked at: among them are the messages other threads post, which are the receiver's
    // to read only once it has taken them over (see MessageReceiver::event).
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease) return false;
    // A press ends the travel of the release before it, and a release that of its press.
    SeenKey& last = press ? lastPress_ : lastRelease_;
    (press ? lastRelease_ : lastPress_) = {};
    if (!form_->KeyPreview) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != form_->Widget()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A key a widget ignores travels on to that widget's parent as the same event object:
    // preview it only once. Synthesised keys may reuse one address and carry no
    // timestamp, so a new one is told apart by where it arrives as well.
    const bool travelling = key == last.event && last.receiver && widget == last.receiver->parentWidget() &&
                            key->key() == last.key && key->modifiers() == last.modifiers &&
                            key->timestamp() == last.timestamp;
    last = {key, widget, key->key(), key->modifiers(), key->timestamp()};
    if (travelling) return false;
    return DeliverKey(*form_, *key);
  }

 private:
  struct SeenKey {
    const QKeyEvent* event = nullptr;
    QPointer<QWidget> receiver;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint64 timestamp = 0;
  };
  TForm* form_;
  SeenKey lastPress_;
  SeenKey lastRelease_;
};

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWidget(this)) {
  form_ = static_cast<FormWidget*>(Widget());
  // Window systems (the offscreen one too) do not activate an empty window.
  form_->resize(320, 240);
  auto* layout = new QVBoxLayout(form_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  client_ = new ClientArea(this, form_);
  surface_ = std::make_unique<PaintSurface>();
  layout->addWidget(client_, 1);
  RouteInput(client_, false);
  keyFilter_ = std::make_unique<KeyPreviewFilter>(this);
  qApp->installEventFilter(keyFilter_.get());
}

void TForm::BeforeDestruction() {
  if (OnDestroy) OnDestroy(this);
  OnDestroy = nullptr;
  // Nothing of a form that is going may run any more.
  OnActivate = nullptr;
  OnCloseQuery = nullptr;
  OnKeyDown = nullptr;
  OnKeyPress = nullptr;
  OnKeyUp = nullptr;
  OnMouseDown = nullptr;
  OnMouseMove = nullptr;
  OnMouseUp = nullptr;
  OnMouseWheel = nullptr;
  OnResize = nullptr;
}

TForm::~TForm() {
  qApp->removeEventFilter(keyFilter_.get());
  // Controls go before the window that holds their widgets.
  FreeOwned();
  if (Application && Application->MainForm == this) Application->MainForm = nullptr;
}

QWidget* TForm::ClientWidget() const { return client_; }

void TForm::SetBounds(int left, int top, int width, int height) {
  form_->move(left, top);
  Resize(width, height);
}

void TForm::SetClientSize(int width, int height) {
  const int menuHeight = menu_ ? form_->layout()->menuBar()->sizeHint().height() : 0;
  Resize(width, height + menuHeight);
}

void TForm::Resize(int width, int height) {
  const QSize size(std::max(width, 0), std::max(height, 0));
  if (borderStyle_ == bsDialog) form_->setFixedSize(size);
  form_->resize(size);
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  const bool wasVisible = form_->isVisible();
  form_->setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
  if (wasVisible) form_->show();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  const bool wasVisible = form_->isVisible();
  Qt::WindowFlags flags = Qt::Window;
  if (style == bsDialog) {
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowCloseButtonHint;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  form_->setWindowFlags(flags);
  if (style == bsDialog) {
    form_->setFixedSize(form_->size());
  } else {
    form_->setMinimumSize(0, 0);
    form_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (wasVisible) form_->show();
}

TCanvas* TForm::Canvas() { return surface_->Canvas(); }

void TForm::Invalidate() { client_->update(); }

void TForm::SetColor(TColor color) {
  color_ = color;
  QPalette palette = form_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  form_->setPalette(palette);
  form_->setAutoFillBackground(true);
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  form_->layout()->setMenuBar(menu ? menu->MenuBar() : nullptr);
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (form_->isVisible()) state == wsMaximized ? form_->showMaximized() : form_->showNormal();
}

void TForm::CaptionChanged() { form_->setWindowTitle(ShownText(Caption())); }

void TForm::CharsetChanged() {
  if (menu_) menu_->Items()->ShowCaptionsAgain();
}

void TForm::Show() {
  if (windowState_ == wsMaximized) {
    form_->showMaximized();
  } else {
    form_->show();
  }
  form_->activateWindow();
  if (ActiveControl) ActiveControl->SetFocus();
}

void TForm::Hide() { form_->hide(); }

int TForm::ShowModal() {
  ModalResult = mrNone;
  form_->setWindowModality(Qt::ApplicationModal);
  Show();
  while (ModalResult == mrNone && form_->isVisible() && !(Application && Application->Terminated())) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  form_->hide();
  form_->setWindowModality(Qt::NonModal);
  return ModalResult == mrNone ? mrCancel : ModalResult;
}

void TForm::Close() { form_->close(); }

bool TForm::Active() const { return form_->isActiveWindow(); }

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::DoActivate() {
  if (OnActivate) RunHandler([this] { OnActivate(this); });
}

bool TForm::DoCloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) RunHandler([&] { OnCloseQuery(this, canClose); });
  return canClose;
}

bool TForm::DoKeyDown(WORD& key, TShiftState shift) {
  if (key == 0) return false;
  if (TWinControl::DoKeyDown(key, shift)) return true;
  if (key == VK_RETURN && DefaultControl && DefaultControl->Enabled() &&
      !qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
    DefaultControl->Click();
    return true;
  }
  if (key == VK_ESCAPE && CancelControl && CancelControl->Enabled()) {
    CancelControl->Click();
    return true;
  }
  return false;
}

void TForm::DoResize() {
  AlignControls();
  if (OnResize) RunHandler([this] { OnResize(this); });
}

namespace {

// Without a display Qt cannot start its window system's platform and ends the program. One
// started with none (on a headless box, as a service) runs headless instead, as if started with
// QT_QPA_PLATFORM=offscreen: Qt tries the platforms of a list in turn. True when the list was
// set here, for the platform alone: it is taken away again once Qt has started, so that the
// programs this one starts choose their own.
bool OfferHeadlessFallback(int argc, char** argv) {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && *chosen != '\0') return false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") return false;
  }
  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
  };
  // Without a display named at all, trying one would only fill stderr with the window
  // systems' complaints.
  const char* platforms = named("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen"
                          : named("DISPLAY")       ? "xcb;offscreen"
                                                   : "offscreen";
  setenv("QT_QPA_PLATFORM", platforms, 1);
  return true;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
  if (!QApplication::instance()) {
    // Before the application, whose start (a display, fonts, plugins) may take long on a
    // busy machine.
    CatchShutdownSignals();
    const bool fallbackOffered = OfferHeadlessFallback(argc, argv);
    ownApp_ = std::make_unique<QApplication>(argc, argv);
    if (fallbackOffered) {
      unsetenv("QT_QPA_PLATFORM");
      if (Headless()) WriteToStderr("Note", "no display: running headless, as with QT_QPA_PLATFORM=offscreen");
    }
    // The program's own application answers the end of the session, from the first window
    // on (tests bring their own QApplication).
    CloseMainFormOnShutdownSignals();
  }
  Application = this;
}

TApplication::~TApplication() {
  FreeOwned();
  if (Application == this) Application = nullptr;
}

void TApplication::Run() {
  if (terminated_) return;
  if (MainForm) MainForm->Show();
  QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  // Queued, so that a Terminate before the loop starts still ends it.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::HandleMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

bool TApplication::HelpContext(int context) {
  if (OnHelp) return OnHelp(context);
  if (HelpFile.empty()) return false;
  return ShellExecute(nullptr, "open", HelpFile, "", "", SW_SHOWNORMAL) > 32;
}

bool TApplication::Headless() const { return QGuiApplication::platformName() == "offscreen"; }

void TApplication::WriteToStderr(const std::string& caption, const std::string& text) {
  std::string line = caption + ": " + text;
  std::erase(line, '\r');
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
  if (BoxHook()) return BoxHook()(text, caption, flags);
  // Every box has the one button OK, so OK is also the answer of a box nobody can answer.
  constexpr int kDefaultAnswer = IDOK;
  // Headless, nobody can see or answer the box: its words go to the terminal, and the program
  // goes on as if OK had been pressed rather than wait for ever.
  if (Headless()) {
    WriteToStderr(AnsiToUtf8(caption), AnsiToUtf8(text));
    return kDefaultAnswer;
  }
  QMessageBox box;
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kDefaultAnswer;
}

void ShowHandlerException(const std::exception& error) {
  if (Application) Application->ShowException(error);
}

void TApplication::ShowException(const std::exception& error) { MessageBox(error.what(), Title, MB_OK | MB_ICONERROR); }

std::string TApplication::ExeDir() const { return QCoreApplication::applicationDirPath().toStdString(); }
