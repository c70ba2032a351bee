#pragma once
// The library's file-save dialog: the open dialog's areas with a filter of the writable
// formats, and an Advanced button that opens the parameters preview of an attached I/O
// component for the format the typed extension names. The Advanced dialog edits the
// attached parameters directly, so the dialog keeps a copy of them and puts it back when
// the user cancels. Choosing another file type puts its extension on the typed name.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/io/component/RastekIO.h"

enum TRKSaveDlgOption : std::uint8_t { sdShowPreview, sdShowAdvanced };
// A set of options, one bit per TRKSaveDlgOption.
using TRKSaveDlgOpt = std::uint8_t;
constexpr TRKSaveDlgOpt SaveDlgOptions(TRKSaveDlgOption Option) { return static_cast<TRKSaveDlgOpt>(1u << Option); }

// The parameters preview's pages for a file extension (with or without its dot, in any
// case); empty for an extension no page is for.
TPreviewParams PreviewPagesOfExtension(const AnsiString& Extension);

class TSaveRastekDialog : public TOpenRastekDialog {
 public:
  explicit TSaveRastekDialog(TComponent* Owner);
  ~TSaveRastekDialog() override;

  bool Execute() override;
  // Takes a TRastekIO, TRastekMIO, TRastekView or TRastekMView; anything else is ignored.
  void SetAttachedRastekIO(TComponent* Value);
  TComponent* AttachedRastekIO() const { return attached_; }
  // Opens the parameters preview for the extension of the name typed now.
  void DoAdvanced(TObject* Sender);
  // Puts the selected filter's extension on the name in the name box.
  virtual void SetFileNameExt();

  TRKSaveDlgOpt ExOptions = SaveDlgOptions(sdShowPreview) | SaveDlgOptions(sdShowAdvanced);
  // The attached parameters (of frame 0 for the multi-image components) as they were when
  // the dialog started.
  std::unique_ptr<TIOParamsVals> ParamsCopy;

 protected:
  bool IsSaveDialog() const override { return true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoTypeChange() override;

 private:
  // The attached component's own parameters: one record, or one per frame.
  std::vector<TIOParamsVals*> AttachedParams() const;
  // The extension of the selected filter entry; empty when it names none.
  AnsiString FilterExtension() const;

  TComponent* attached_ = nullptr;
  // Every frame's parameters beyond the first, for Cancel to restore.
  std::vector<std::unique_ptr<TIOParamsVals>> frameCopies_;
};

// The filter used when the dialog does not build its own from the format registry.
AnsiString RKSaveDialogFixedFilter();
