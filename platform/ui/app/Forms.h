#pragma once
// Forms (top-level windows) and the application object with its message loop.

#include <QApplication>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Canvas.h"
#include "platform/ui/controls/Controls.h"

class TMainMenu;
class FormWidget;
class ClientArea;
class PaintSurface;

enum TFormStyle { fsNormal, fsStayOnTop };
// bsDialog: a frame that cannot be resized, with only the close box.
enum TFormBorderStyle { bsSizeable, bsDialog };
enum TWindowState { wsNormal, wsMaximized };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  QWidget* ClientWidget() const override;
  // Bounds of the window without the frame the window manager adds.
  void SetBounds(int left, int top, int width, int height) override;
  void SetClientSize(int width, int height);

  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);

  void SetBorderStyle(TFormBorderStyle style);
  void SetColor(TColor color);
  // A maximised form fills the screen's work area when shown.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  void SetMenu(TMainMenu* menu);
  TMainMenu* Menu() const { return menu_; }

  // The form sees key presses before its controls do.
  bool KeyPreview = false;
  // Clicked by the Return key unless the focused control is itself a button.
  TControl* DefaultControl = nullptr;
  // Clicked by the Escape key.
  TControl* CancelControl = nullptr;
  // Has the focus when the form shows.
  TWinControl* ActiveControl = nullptr;

  void Show();
  void Hide();
  int ShowModal();
  void Close();
  int ModalResult = mrNone;
  bool Active() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnResize;
  // With OnPaint set the form paints its client area itself, on Canvas(), which is valid
  // while OnPaint runs; Invalidate asks for a new painting.
  TNotifyEvent OnPaint;
  TCanvas* Canvas();
  void Invalidate();
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;

  // The application calls it once the form and its controls exist (the end of creation).
  void DoCreate();
  // Fires OnDestroy while the form is still whole; the owner calls it before freeing the form.
  void BeforeDestruction() override;

 protected:
  void CaptionChanged() override;
  // The menu's captions follow the form's character set.
  void CharsetChanged() override;
  friend class FormWidget;
  friend class ClientArea;
  friend class KeyPreviewFilter;
  void DoActivate();
  bool DoCloseQuery();
  // Return clicks DefaultControl and Escape CancelControl after OnKeyDown.
  bool DoKeyDown(WORD& key, TShiftState shift) override;
  void DoResize();

 private:
  void Resize(int width, int height);

  FormWidget* form_;
  ClientArea* client_;
  std::unique_ptr<PaintSurface> surface_;
  TColor color_ = clBtnFace;
  TMainMenu* menu_ = nullptr;
  TFormStyle formStyle_ = fsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  std::unique_ptr<QObject> keyFilter_;
};

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr int IDOK = 1;

class TApplication : public TComponent {
 public:
  // Uses the process's QApplication when one exists, else makes one from argc and argv.
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  void Initialize() {}
  AnsiString Title;
  AnsiString HelpFile;
  TForm* MainForm = nullptr;

  // Constructs a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    if (!MainForm) MainForm = reference;
    reference->DoCreate();
  }

  // Shows the main form and runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Dispatches the messages waiting; ProcessMessages returns at once when there are none,
  // HandleMessage first waits for one.
  void ProcessMessages();
  void HandleMessage();

  // On the offscreen platform no window is seen and no box is answered.
  bool Headless() const;
  // A modal box with an OK button. Headless it shows nothing: its caption and text go to
  // stderr and it returns IDOK at once.
  int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags);
  // Writes "caption: text" to stderr, where a headless program's log keeps what a box would
  // have shown; carriage returns are left out. Both are UTF-8.
  static void WriteToStderr(const std::string& caption, const std::string& text);
  // Opens the help topic of a context number: OnHelp when assigned (its result), else the
  // help file with the desktop's handler; false when neither is there.
  bool HelpContext(int context);
  std::function<bool(int context)> OnHelp;
  void ShowException(const std::exception& error);

  // Folder of the running executable, without a trailing separator.
  std::string ExeDir() const;

 private:
  std::unique_ptr<QApplication> ownApp_;
  bool terminated_ = false;
};

extern TApplication* Application;

// Tests answer message boxes instead of a person: with a hook set, MessageBox calls it and
// returns its answer without showing a window.
using MessageBoxHook = std::function<int(const AnsiString& text, const AnsiString& caption, UINT flags)>;
void SetMessageBoxHook(MessageBoxHook hook);
