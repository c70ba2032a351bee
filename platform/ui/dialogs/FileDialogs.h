#pragma once
// The open and save file dialogs, run modally over the toolkit's own (non-native) file
// dialog and described by a record as the system's common dialogs are: filters, chosen
// names, flags and a hook procedure. The dialog window is a windowed control; every message
// sent to it goes through its WindowProc, whose default procedure hands it to the hook.
// Whoever replaces WindowProc keeps the previous one and passes on what it does not take
// itself, so the hook still sees everything.
//
// Filters are pairs of a description and a pattern list ("*.a;*.b"), each ended by a NUL,
// the list ended by a second NUL; FilterIndex counts them from 1. Multiple selections come
// back as the folder, then each name, each ended by a NUL (a blank between them in old-style
// dialogs), and a final NUL.

#include <functional>
#include <optional>
#include <string>

#include "platform/rtl/core/WinTypes.h"
#include "platform/ui/controls/Controls.h"

class QFileDialog;
class FileDialogWidget;

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_INITDIALOG = 0x0110;

// Notifications of a running file dialog (WM_NOTIFY, LParam an OFNOTIFY).
constexpr UINT CDN_INITDONE = 0u - 601u;
constexpr UINT CDN_SELCHANGE = 0u - 602u;
constexpr UINT CDN_FOLDERCHANGE = 0u - 603u;
constexpr UINT CDN_HELP = 0u - 605u;
// A non-zero result keeps the dialog open on the user's choice.
constexpr UINT CDN_FILEOK = 0u - 606u;
constexpr UINT CDN_TYPECHANGE = 0u - 607u;

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_SHOWHELP = 0x10;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
constexpr DWORD OFN_NOVALIDATE = 0x100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_SHAREAWARE = 0x4000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x8000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x10000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x20000;
constexpr DWORD OFN_NOLONGNAMES = 0x40000;
constexpr DWORD OFN_EXPLORER = 0x80000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x100000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x400000;
constexpr DWORD OFN_ENABLESIZING = 0x800000;
// FlagsEx: no places bar (the list of common folders).
constexpr DWORD OFN_EX_NOPLACESBAR = 0x1;

// Returns non-zero to keep the dialog from its own handling (the hooks here return 0).
using LPOFNHOOKPROC = std::uintptr_t (*)(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEA {
  HWND hwndOwner = nullptr;
  const char* lpstrFilter = nullptr;
  DWORD nFilterIndex = 0;
  // Holds the name given at start and receives the chosen names; nMaxFile characters.
  char* lpstrFile = nullptr;
  DWORD nMaxFile = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  // Without its dot; appended to a typed name that has no extension.
  const char* lpstrDefExt = nullptr;
  LPOFNHOOKPROC lpfnHook = nullptr;
  // With OFN_ENABLETEMPLATE: the dialog gets an area right of and an area below its
  // standard controls, for the hook's owner to fill.
  const char* lpTemplateName = nullptr;
  DWORD FlagsEx = 0;
};

struct NMHDR {
  HWND hwndFrom;
  std::uintptr_t idFrom;
  UINT code;
};

struct OFNOTIFYA {
  NMHDR hdr;
  OPENFILENAMEA* lpOFN;
};

// TRUE when the user confirmed a choice; the record then holds it.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

// The window of a running file dialog.
class TFileDialogWindow : public TWinControl {
 public:
  TFileDialogWindow(OPENFILENAMEA& ofn, bool save);
  ~TFileDialogWindow() override;

  // The window of a running file dialog behind a handle; null for any other window.
  static TFileDialogWindow* Find(HWND window);

  using TWindowProc = std::function<void(TMessage& message)>;
  TWindowProc WindowProc;
  // The default procedure: the hook's answer, when there is a hook.
  void DefWindowProc(TMessage& message);
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

  // The areas beside and below the standard controls (null without a template).
  TWinControl* RightArea() const { return right_; }
  TWinControl* BottomArea() const { return bottom_; }
  // The standard controls' rectangle in client coordinates, as left, top, right, bottom.
  void GetStandardRect(int& left, int& top, int& right, int& bottom) const;

  // The full path of what the dialog shows as chosen now (the folder when nothing is).
  AnsiString FilePath() const;
  // The name in the name box, without its folder.
  AnsiString FileSpec() const;
  // Puts Text into the name box, as typing it would.
  void SetFileSpec(const AnsiString& Text);

  // Runs the dialog modally; true when it was confirmed.
  bool Execute();
  // The toolkit's dialog, for tests that act as the user.
  QFileDialog* Dialog() const;

 private:
  friend class FileDialogWidget;
  void Notify(UINT code);
  // The chosen files into the record; false when they do not fit its buffer.
  bool StoreChoice();
  bool Accepting();
  void FilterChosen(int index);

  OPENFILENAMEA& ofn_;
  FileDialogWidget* dialog_;
  TWinControl* right_ = nullptr;
  TWinControl* bottom_ = nullptr;
  std::string currentPath_;
  // The name the hook left in the name box at the last type change, until the toolkit's
  // own reaction to the picked type has been undone.
  std::optional<std::string> nameAfterTypeChange_;
};
