// The all-in-one view's construction, assignment and the properties kept in its components.
#include "imaging/views/bundle/Rastek.h"

// The getters are called for their effect alone: each makes its component if it is not there, so
// both exist before the first property is touched.
TRastek::TRastek(TComponent* Owner) : TRastekView(Owner) {
  GetRastekIO();
  GetRastekProc();
}

void TRastek::Assign(TObject* Source) {
  AssignIOParams(Source);
  TRastekView::Assign(Source);
}

// The source is told apart by casts, so a null Source matches neither branch and leaves the
// parameters as they were.
void TRastek::AssignIOParams(TObject* Source) {
  if (auto* rastek = dynamic_cast<TRastek*>(Source)) {
    GetRastekIO()->AssignParams(rastek->GetRastekIO());
  } else if (auto* io = dynamic_cast<TRastekIO*>(Source)) {
    GetRastekIO()->AssignParams(io);
  }
}

bool TRastek::GetAutoUndo() { return GetRastekProc()->AutoUndo; }
void TRastek::SetAutoUndo(bool Value) { GetRastekProc()->AutoUndo = Value; }
TRKLocation TRastek::GetUndoLocation() { return GetRastekProc()->UndoLocation; }
void TRastek::SetUndoLocation(TRKLocation Value) { GetRastekProc()->UndoLocation = Value; }
// Unlike the plain fields around it, the limit goes through methods of the processing component,
// so that component sees each change made here.
std::int32_t TRastek::GetUndoLimit() { return GetRastekProc()->UndoLimit(); }
void TRastek::SetUndoLimit(std::int32_t Value) { GetRastekProc()->SetUndoLimit(Value); }
TPRPreviewsParams TRastek::GetProcPreviewsParams() { return GetRastekProc()->PreviewsParams; }
void TRastek::SetProcPreviewsParams(TPRPreviewsParams Value) { GetRastekProc()->PreviewsParams = Value; }
TRKPreviewEvent TRastek::GetOnPreview() { return GetRastekProc()->OnPreview; }
void TRastek::SetOnPreview(TRKPreviewEvent Handler) { GetRastekProc()->OnPreview = std::move(Handler); }

// A language set directly on the I/O component does not show here; the two agree only as long as
// changes go through SetMsgLanguage.
TMsgLanguage TRastek::GetMsgLanguage() { return GetRastekProc()->MsgLanguage; }

void TRastek::SetMsgLanguage(TMsgLanguage Value) {
  GetRastekProc()->MsgLanguage = Value;
  GetRastekIO()->MsgLanguage = Value;
}

TIOPreviewsParams TRastek::GetIOPreviewsParams() { return GetRastekIO()->PreviewsParams; }
void TRastek::SetIOPreviewsParams(TIOPreviewsParams Value) { GetRastekIO()->PreviewsParams = Value; }
// Refers to the I/O component's own font, so a later SetPreviewFont shows through a reference the
// caller kept; copy the font to keep the old one.
const TFont& TRastek::GetPreviewFont() { return GetRastekIO()->PreviewFont; }

void TRastek::SetPreviewFont(const TFont& Font) {
  GetRastekIO()->PreviewFont = Font;
  GetRastekProc()->PreviewFont = Font;
}

bool TRastek::GetStreamHeaders() { return GetRastekIO()->StreamHeaders; }
void TRastek::SetStreamHeaders(bool Value) { GetRastekIO()->StreamHeaders = Value; }
bool TRastek::GetAborting() { return GetRastekIO()->Aborting; }
void TRastek::SetAborting(bool Value) { GetRastekIO()->Aborting = Value; }
TRKIOPreviewEvent TRastek::GetOnIOPreview() { return GetRastekIO()->OnIOPreview; }
void TRastek::SetOnIOPreview(TRKIOPreviewEvent Handler) { GetRastekIO()->OnIOPreview = std::move(Handler); }
TRKDialogsMeasureUnit TRastek::GetDialogsMeasureUnit() { return GetRastekIO()->DialogsMeasureUnit; }
void TRastek::SetDialogsMeasureUnit(TRKDialogsMeasureUnit Value) { GetRastekIO()->DialogsMeasureUnit = Value; }
// The caller gets the component's own parameter object, not a copy: edits need no setter, and the
// reference must not outlive that object.
TIOParamsVals& TRastek::GetIOParams() { return *GetRastekIO()->IOParams; }
TRKTWainParams& TRastek::GetTWainParams() { return *GetRastekIO()->TWainParams; }
