// The I/O component's opener of its print forms: the forms stand above the component, so
// the opener lives beside them.

#include <memory>

#include "imaging/dialogs/print/PrintDialogForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/io/component/RastekIO.h"

namespace {

// The form comes back fully configured but not yet created or shown: the caller still has to run
// DoCreate and ShowModal.
template <class Form>
std::unique_ptr<Form> NewPrintForm(TRastekIO& IO, const AnsiString& PrintTitle) {
  auto form = std::make_unique<Form>(&IO);
  form->IO = &IO;
  form->MeasureUnit = IO.DialogsMeasureUnit;
  form->SetLanguage(IO.MsgLanguage);
  form->SetFont(IO.PreviewFont.Name.c_str(), IO.PreviewFont.Size, IO.PreviewFont.Style);
  form->PrintTitle = PrintTitle;
  return form;
}

}  // namespace

bool TRastekIO::DoPrintPreviewDialog(TRKDialogType DialogType, const AnsiString& PrintTitle) {
  std::unique_ptr<TRKPrintFormBase> form;
  if (DialogType == rkdtMaxi) {
    auto maxi = NewPrintForm<tfrkprnform1>(*this, PrintTitle);
    maxi->SetBounds(0, 0, maxi->Width(), maxi->Height());
    form = std::move(maxi);
  } else {
    form = NewPrintForm<Tfrkprnform2>(*this, PrintTitle);
  }
  // DoCreate runs once language, font and title are set, and OnIOPreview gets the form last, so a
  // handler can still change it before it shows.
  form->DoCreate();
  if (OnIOPreview) OnIOPreview(this, form.get());
  const bool ok = form->ShowModal() == mrOk;
  // Called by hand while the form is still whole; the unique_ptr frees it only on return.
  form->BeforeDestruction();
  return ok;
}
