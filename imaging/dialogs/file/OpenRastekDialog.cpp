/*
 * Runs the system's file chooser and carries settings and outcome between this object and the
 * dialog structure. Execute refreshes the texts and the filter and picks the system function;
 * DoExecute fills the structure, waits in TaskModalDialog, and copies the outcome back after a
 * confirmed choice. Meanwhile WndProc turns the dialog's notifications into the class's events and
 * keeps CurrentFilterIndex and CurrentFilterPattern in step with the chosen type. FilterIndex
 * stays the caller's setting until the choice is confirmed. A save dialog reuses this by
 * overriding IsSaveDialog.
 */
#include "imaging/dialogs/file/OpenRastekDialog.h"

#include <algorithm>
#include <filesystem>

#include "imaging/dialogs/file/DialogFilter.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/model/ui/FindHandle.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/StdCtrls.h"

namespace {

// The file buffer of a dialog with multiple selection, and of one without, in characters.
constexpr DWORD kMultiSelectBufferLength = 65519;
constexpr DWORD kSingleBufferLength = 260;

}  // namespace

// Option is the index into the table, so a new TOpenOption needs its flag at the same position:
// ofOverwritePrompt is 1 and finds OFN_OVERWRITEPROMPT.
DWORD RKOpenOptionFlag(TOpenOption Option) {
  static constexpr DWORD kFlags[] = {
      OFN_READONLY,         OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY,        OFN_NOCHANGEDIR,    OFN_SHOWHELP,
      OFN_NOVALIDATE,       OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,  OFN_FILEMUSTEXIST,
      OFN_CREATEPROMPT,     OFN_SHAREAWARE,       OFN_NOREADONLYRETURN,   OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON,
      OFN_NOLONGNAMES,      OFN_EXPLORER,         OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};
  return kFlags[Option];
}

TOpenRastekDialog::TOpenRastekDialog(TComponent* Owner) : TRKCommonDialog(Owner) {
  RKUpdateGIFStatus();
  // While this constructor runs, IsSaveDialog resolves to this class's own version, so even a
  // derived save dialog starts with the open filter; Execute builds it again when AutoSetFilter is
  // set.
  Filter = BuildStrFilter();
  BuildPreviewArea();
  SetLang();
}

TOpenRastekDialog::~TOpenRastekDialog() {
  // The preview's handlers reach into this object's members.
  FreeOwned();
}

AnsiString TOpenRastekDialog::BuildStrFilter() const { return RKBuildStrFilter(IsSaveDialog(), ExtraFilter); }

void TOpenRastekDialog::SetInitialDir(const AnsiString& Folder) { initialDir_ = RKTrimFolder(Folder); }

void TOpenRastekDialog::SetHistoryList(const TStringList& List) {
  HistoryList.Clear();
  for (std::int32_t i = 0; i < List.Count(); ++i) HistoryList.Add(List.Strings(i));
}

bool TOpenRastekDialog::Execute() {
  Template = "IDD_RKTEMPLATE";
  SetLang();
  PreviewCheck->SetVisible(true);
  // This replaces a Filter the caller assigned, unless AutoSetFilter is off.
  if (AutoSetFilter) Filter = BuildStrFilter();
  return DoExecute(IsSaveDialog() ? GetSaveFileNameA : GetOpenFileNameA) != 0;
}

BOOL TOpenRastekDialog::DoExecute(TDialogFunction DialogFunc) {
  PlayButton->SetVisible(!AlwaysAnimate);
  Files.Clear();

  OPENFILENAMEA data;
  data.hwndOwner = RKFindHandle(Owner());
  filterText_ = Filter;
  // Only the copy loses its bars: "TIFF|*.tif" becomes TIFF, NUL, *.tif, while Filter keeps them
  // for the lookups below.
  std::replace(filterText_.begin(), filterText_.end(), '|', '\0');
  // The list ends with two NULs.
  filterText_.append(2, '\0');
  data.lpstrFilter = filterText_.c_str();
  // An index outside the entries shows the first one, and is read back as such.
  CurrentFilterIndex = RKFilterIndexInRange(Filter, FilterIndex);
  data.nFilterIndex = static_cast<DWORD>(CurrentFilterIndex);
  const bool multiSelect = HasOption(Options, ofAllowMultiSelect);
  const DWORD length = multiSelect ? kMultiSelectBufferLength : kSingleBufferLength;
  // Two zero characters more than nMaxFile admits, so a FileName cut to the full 260 still ends in
  // NULs.
  fileBuffer_.assign(length + 2, '\0');
  std::copy_n(FileName.begin(), std::min<std::size_t>(FileName.size(), length), fileBuffer_.begin());
  data.lpstrFile = fileBuffer_.data();
  data.nMaxFile = length;
  data.lpstrInitialDir = initialDir_.c_str();
  data.lpstrTitle = Title.c_str();

  data.Flags = OFN_ENABLEHOOK;
  // With ofOldStyleDialog set, this loop adds OFN_EXPLORER and the flip below removes it; without
  // the option, the flip adds it.
  for (int option = ofReadOnly; option <= ofEnableSizing; ++option) {
    if (HasOption(Options, static_cast<TOpenOption>(option))) data.Flags |= RKOpenOptionFlag(static_cast<TOpenOption>(option));
  }
  // The option asks for the old style: the dialog is Explorer-style without it.
  data.Flags ^= OFN_EXPLORER;
  const bool oldStyle = !(data.Flags & OFN_EXPLORER);

  defaultExt_ = DefaultExt;
  // The extension comes from DefaultExt, else in old style from FileName, where "scan.tif" gives
  // "tif" without the dot, else from the pattern of the current filter entry.
  if (defaultExt_.empty() && oldStyle) {
    defaultExt_ = std::filesystem::path(FileName).extension().string();
    if (!defaultExt_.empty()) defaultExt_.erase(0, 1);
  }
  if (defaultExt_.empty()) defaultExt_ = RKDefaultExtOfPattern(RKFilterPattern(Filter, CurrentFilterIndex));
  data.lpstrDefExt = defaultExt_.c_str();
  data.lpfnHook = oldStyle ? OldStyleDialogHook : ExplorerDialogHook;
  if (Template) {
    data.Flags |= OFN_ENABLETEMPLATE;
    data.lpTemplateName = Template;
  }
  data.FlagsEx = ShowPlacesBar ? 0 : OFN_EX_NOPLACESBAR;

  const BOOL result = TaskModalDialog(DialogFunc, data);
  if (result) {
    // CanClose empties Files after asking, so the names are read from the buffer once more.
    GetFileNames(data);
    // Both bits report on this run; without clearing them first, one left from an earlier run
    // would survive.
    Options &= ~(OpenOptions(ofExtensionDifferent) | OpenOptions(ofReadOnly));
    if (data.Flags & OFN_EXTENSIONDIFFERENT) Options |= OpenOptions(ofExtensionDifferent);
    if (data.Flags & OFN_READONLY) Options |= OpenOptions(ofReadOnly);
    FilterIndex = static_cast<std::int32_t>(data.nFilterIndex);
  }
  return result;
}

AnsiString TOpenRastekDialog::GetFileName() const {
  if (const TFileDialogWindow* window = Handle() ? TFileDialogWindow::Find(Handle()) : nullptr) return window->FilePath();
  return FileName;
}

AnsiString TOpenRastekDialog::GetFileName2() const {
  if (const TFileDialogWindow* window = Handle() ? TFileDialogWindow::Find(Handle()) : nullptr) return window->FileSpec();
  return FileName;
}

TRect TOpenRastekDialog::GetStaticRect() const {
  const TFileDialogWindow* window = Handle() ? TFileDialogWindow::Find(Handle()) : nullptr;
  if (!window) return Rect(0, 0, 0, 0);
  if (HasOption(Options, ofOldStyleDialog)) return Rect(0, 0, window->ClientWidth(), window->ClientHeight());
  int left = 0, top = 0, right = 0, bottom = 0;
  window->GetStandardRect(left, top, right, bottom);
  return Rect(left, top, right, bottom);
}

void TOpenRastekDialog::GetFileNames(OPENFILENAMEA& DialogData) {
  const bool multiSelect = HasOption(Options, ofAllowMultiSelect);
  // Old-style dialogs part several names with spaces, Explorer-style ones with NULs.
  const char separator = multiSelect && HasOption(Options, ofOldStyleDialog) ? ' ' : '\0';
  RKParseChosenNames(DialogData.lpstrFile, DialogData.nMaxFile, multiSelect, separator, Files);
  if (Files.Count() > 0) FileName = Files.Strings(0);
}

bool TOpenRastekDialog::CanClose(OPENFILENAMEA& DialogData) {
  // Parsed before asking, so that an OnCanClose handler finds the names in FileName and Files.
  GetFileNames(DialogData);
  const bool result = DoCanClose();
  Files.Clear();
  return result;
}

bool TOpenRastekDialog::DoCanClose() {
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  return canClose;
}

void TOpenRastekDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}

void TOpenRastekDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}

void TOpenRastekDialog::WndProc(TMessage& Message) {
  Message.Result = 0;
  // Explorer-style dialogs show at the end of their initialisation instead.
  if (Message.Msg == WM_INITDIALOG && !HasOption(Options, ofOldStyleDialog)) return;
  if (Message.Msg == WM_NOTIFY) {
    const auto* notify = reinterpret_cast<const OFNOTIFYA*>(Message.LParam);
    OPENFILENAMEA& data = *notify->lpOFN;
    const AnsiString filter(data.lpstrFilter ? data.lpstrFilter : "", filterText_.size());
    switch (notify->hdr.code) {
      case CDN_INITDONE:
        CurrentFilterPattern = RKFilterPattern(filter, CurrentFilterIndex);
        DoShow();
        break;
      case CDN_SELCHANGE: DoSelectionChange(); break;
      case CDN_FOLDERCHANGE: DoFolderChange(); break;
      case CDN_FILEOK:
        if (!CanClose(data)) {
          // A nonzero result to CDN_FILEOK keeps the dialog open. Returning here skips the base
          // class, which could otherwise replace it.
          Message.Result = 1;
          return;
        }
        break;
      case CDN_TYPECHANGE: {
        const auto index = static_cast<std::int32_t>(data.nFilterIndex);
        CurrentFilterPattern = RKFilterPattern(filter, index);
        // Kept in a member because the dialog goes on using the pointer after this message has
        // been handled.
        typeDefaultExt_ = RKDefaultExtOfPattern(CurrentFilterPattern);
        data.lpstrDefExt = typeDefaultExt_.c_str();
        // The pattern and extension are refreshed on every notification, but the event fires only
        // for a different index, which is stored first so that GetFilterIndex already tells the
        // handler the new one.
        if (index != CurrentFilterIndex) {
          CurrentFilterIndex = index;
          DoTypeChange();
        }
        break;
      }
      default: break;
    }
  }
  TRKCommonDialog::WndProc(Message);
}
