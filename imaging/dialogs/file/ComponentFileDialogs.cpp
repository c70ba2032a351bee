// The I/O components' openers of the file dialogs: the dialogs stand above the components,
// so the openers live beside them.

#include <memory>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/dialogs/file/SaveRastekDialog.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/multi/RastekMIO.h"

namespace {

// The names and the filter are references to the opener's own parameters, so a settings object is
// good only for the call it is built for. Each opener passes one as a temporary, which lives until
// the dialog has returned.
struct TDialogSettings {
  const AnsiString& InitialDir;
  const AnsiString& FileName;
  bool AlwaysAnimate;
  std::int32_t FilterIndex;
  const AnsiString& ExtraFilter;
};

// Runs Dialog on the settings and the component's own; the chosen name, empty when cancelled.
template <class Component>
AnsiString RunFileDialog(TOpenRastekDialog& Dialog, Component& IO, const TDialogSettings& Settings) {
  Dialog.SetInitialDir(Settings.InitialDir);
  Dialog.FileName = Settings.FileName;
  Dialog.AlwaysAnimate = Settings.AlwaysAnimate;
  // Both kinds of dialog run through this body, so the real type is asked for at run time. For an
  // open dialog the cast gives null and no component is attached.
  if (auto* save = dynamic_cast<TSaveRastekDialog*>(&Dialog)) save->SetAttachedRastekIO(&IO);
  Dialog.SetPreviewBorderStyle(rkpsCropShadow);
  Dialog.FilterIndex = Settings.FilterIndex;
  Dialog.AutoAdjustDPI = IO.AutoAdjustDPI;
  Dialog.FilteredAdjustDPI = IO.FilteredAdjustDPI;
  Dialog.ExtraFilter = Settings.ExtraFilter;
  Dialog.MsgLanguage = IO.MsgLanguage;
  // The name is read only after Execute reports success, so callers can tell a cancelled dialog by
  // the empty result.
  return Dialog.Execute() ? Dialog.GetFileName() : AnsiString();
}

// The component is passed as the dialog's owner, yet the dialog lives only for this call: the
// unique_ptr destroys it on return, and also when Execute throws.
template <class Dialog, class Component>
AnsiString ExecuteFileDialog(Component& IO, const TDialogSettings& Settings) {
  const auto dialog = std::make_unique<Dialog>(&IO);
  return RunFileDialog(*dialog, IO, Settings);
}

}  // namespace

AnsiString TRastekIO::ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                        std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return ExecuteFileDialog<TOpenRastekDialog>(*this, {InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter});
}

AnsiString TRastekIO::ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                        std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return ExecuteFileDialog<TSaveRastekDialog>(*this, {InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter});
}

// The multi-frame component shares the helpers because they are templates. A component needs only
// AutoAdjustDPI, FilteredAdjustDPI and MsgLanguage, and must fit SetAttachedRastekIO.
AnsiString TRastekMIO::ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                         std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return ExecuteFileDialog<TOpenRastekDialog>(*this, {InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter});
}

AnsiString TRastekMIO::ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                         std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return ExecuteFileDialog<TSaveRastekDialog>(*this, {InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter});
}
