/*
 * Runs the save dialog around the parameters of an attached component. Execute sets up filter,
 * template and controls, copies the parameters of all frames, opens the dialog and on cancel
 * writes the copies back. While it is open, DoAdvanced turns the typed extension into preview
 * pages and has the component show them, and DoTypeChange rewrites the typed name. MultiImageIO
 * and SingleImageIO find the component behind the attachment, be it a view or the component
 * itself.
 */
#include "imaging/dialogs/file/SaveRastekDialog.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "imaging/dialogs/file/DialogFilter.h"
#include "imaging/dialogs/file/PreviewInfo.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/views/multi/RastekMView.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/controls/StdCtrls.h"

namespace {

bool GifWritable() {
  const PRKFileFormatInfo gif = RKFileFormatGetInfo(rkftGIF);
  return gif && gif->WriteFunction;
}

// The multi-image component behind an attached multi-image component or view; null for
// the single-image ones.
TRastekMIO* MultiImageIO(TComponent* Attached) {
  if (auto* mio = dynamic_cast<TRastekMIO*>(Attached)) return mio;
  if (auto* mview = dynamic_cast<TRastekMView*>(Attached)) return mview->GetRastekMIO();
  return nullptr;
}

// The single-image component behind an attached single-image component or view.
TRastekIO* SingleImageIO(TComponent* Attached) {
  if (auto* io = dynamic_cast<TRastekIO*>(Attached)) return io;
  if (auto* view = dynamic_cast<TRastekView*>(Attached)) return view->GetRastekIO();
  return nullptr;
}

std::unique_ptr<TIOParamsVals> CopyOf(const TIOParamsVals& Params) {
  auto copy = std::make_unique<TIOParamsVals>(nullptr);
  copy->Assign(Params);
  return copy;
}

}  // namespace

TPreviewParams PreviewPagesOfExtension(const AnsiString& Extension) {
  std::string ext = Extension;
  // tolower is given an unsigned char, because a negative value, as letters beyond ASCII can have,
  // is outside its defined range. ".JPG" becomes "jpg" and yields ppJPEG.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  static const std::pair<const char*, TPreviewParams> kPages[] = {
      {"jpg", ppJPEG},  {"jpeg", ppJPEG},  {"jpe", ppJPEG},  {"jp2", ppJ2000}, {"j2k", ppJ2000}, {"jpc", ppJ2000},
      {"j2c", ppJ2000}, {"tif", ppTIFF},   {"tiff", ppTIFF}, {"fax", ppTIFF},  {"g3f", ppTIFF},  {"g3n", ppTIFF},
      {"bmp", ppBMP},   {"dib", ppBMP},    {"rle", ppBMP},   {"pcx", ppPCX},   {"png", ppPNG},   {"tga", ppTGA},
      {"targa", ppTGA}, {"vda", ppTGA},    {"icb", ppTGA},   {"vst", ppTGA},   {"win", ppTGA}};
  // Asked anew on each call, as it depends on the registered writer, and kept out of the table,
  // which is built once. Without a writer the result is 0 and DoAdvanced opens nothing.
  if (ext == "gif") return GifWritable() ? ppGIF : 0;
  for (const auto& [name, pages] : kPages) {
    if (ext == name) return pages;
  }
  return 0;
}

AnsiString RKSaveDialogFixedFilter() {
  AnsiString filter = "JPEG Bitmap (JPG)|*.jpg";
  // The GIF entry moves those after it: TIFF is the third entry with it and the second without, so
  // an entry's number alone does not name a format.
  if (GifWritable()) filter += "|CompuServe Bitmap (GIF)|*.gif";
  return filter +
         "|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx|Portable Network Graphics (PNG)|*.png"
         "|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|Targa Bitmap (TGA)|*.tga"
         "|Portable PixMap (PXM)|*.pxm|Portable PixMap (PPM)|*.ppm|Portable GreyMap (PGM)|*.pgm"
         "|Portable Bitmap (PBM)|*.pbm|JPEG2000 (JP2)|*.jp2|JPEG2000 Code Stream (J2K)|*.j2k";
}

TSaveRastekDialog::TSaveRastekDialog(TComponent* Owner)
    : TOpenRastekDialog(Owner), ParamsCopy(std::make_unique<TIOParamsVals>(nullptr)) {
  Filter = RKSaveDialogFixedFilter();
  // An existing file is never replaced unasked.
  Options |= OpenOptions(ofOverwritePrompt);
  AdvancedButton->OnClick = [this](TObject* Sender) { DoAdvanced(Sender); };
}

TSaveRastekDialog::~TSaveRastekDialog() = default;

void TSaveRastekDialog::SetAttachedRastekIO(TComponent* Value) {
  // None is only ever set by the attached component going away.
  if (!Value) return;
  if (!MultiImageIO(Value) && !dynamic_cast<TRastekIO*>(Value) && !dynamic_cast<TRastekView*>(Value)) return;
  // The former component stops reporting to this dialog before the new one starts. The report of
  // its destruction is what lets Notification clear attached_.
  if (attached_) attached_->RemoveFreeNotification(this);
  attached_ = Value;
  attached_->FreeNotification(this);
  if (auto* io = dynamic_cast<TRastekIO*>(Value)) MsgLanguage = io->MsgLanguage;
  if (auto* mio = dynamic_cast<TRastekMIO*>(Value)) MsgLanguage = mio->MsgLanguage;
}

void TSaveRastekDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TOpenRastekDialog::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == attached_) attached_ = nullptr;
}

std::vector<TIOParamsVals*> TSaveRastekDialog::AttachedParams() const {
  std::vector<TIOParamsVals*> params;
  if (TRastekMIO* mio = MultiImageIO(attached_)) {
    for (std::int32_t i = 0; i < mio->GetParamsCount(); ++i) params.push_back(mio->GetParams(i));
  } else if (TRastekIO* io = SingleImageIO(attached_)) {
    params.push_back(io->IOParams.get());
  }
  return params;
}

AnsiString TSaveRastekDialog::FilterExtension() const { return RKDefaultExtOfPattern(CurrentFilterPattern); }

bool TSaveRastekDialog::Execute() {
  // ExOptions holds 1 for the preview and 2 for the Advanced button, so its default of 3 shows
  // both. The preview choice comes first, because the template depends on it.
  ShowPreview = (ExOptions & SaveDlgOptions(sdShowPreview)) != 0;
  Template = ShowPreview ? "IDD_RKTEMPLATE" : "IDD_RKTEMPLATE1";
  if (AutoSetFilter) Filter = BuildStrFilter();
  AdvancedButton->SetVisible((ExOptions & SaveDlgOptions(sdShowAdvanced)) != 0);
  SetLang();
  PreviewCheck->SetVisible(ShowPreview);

  // Every frame's parameters are kept: the Advanced dialog may give all of them new
  // compression settings, and Cancel takes back everything it did.
  const std::vector<TIOParamsVals*> params = AttachedParams();
  if (MultiImageIO(attached_) && params.empty()) return false;
  frameCopies_.clear();
  // Frame 0 goes to ParamsCopy and frame i to frameCopies_[i - 1]: three frames fill ParamsCopy
  // and two entries of the vector.
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i == 0) {
      ParamsCopy->Assign(*params[0]);
    } else {
      frameCopies_.push_back(CopyOf(*params[i]));
    }
  }

  const BOOL result = DoExecute(GetSaveFileNameA);
  if (!result) {
    const std::vector<TIOParamsVals*> now = AttachedParams();
    // Frames are matched by index and the loop ends with the shorter list, so a frame beyond the
    // copies is left alone. With nothing attached at the start ParamsCopy holds no copy from this
    // run, hence the test of params.
    for (std::size_t i = 0; i < now.size() && i <= frameCopies_.size() && !params.empty(); ++i) {
      now[i]->Assign(i == 0 ? *ParamsCopy : *frameCopies_[i - 1]);
    }
  }
  frameCopies_.clear();
  const AnsiString chosen = GetFileName();
  // Only a name without an extension is completed; a typed one stays even when it disagrees with
  // the filter.
  if (result && RKLowerExtension(chosen).empty()) FileName = RKReplaceExtension(chosen, FilterExtension());
  return result != 0;
}

void TSaveRastekDialog::DoAdvanced(TObject*) {
  AnsiString extension = RKLowerExtension(GetFileName());
  // A name typed without an extension falls back on DefaultExt; when that has no pages either, the
  // button does nothing.
  if (extension.empty()) extension = DefaultExt;
  const TPreviewParams pages = PreviewPagesOfExtension(extension);
  if (pages == 0) return;
  if (TRastekMIO* mio = MultiImageIO(attached_)) {
    mio->DoPreviews(-1, pages);
  } else if (TRastekIO* io = SingleImageIO(attached_)) {
    io->DoPreviews(pages);
  }
}

void TSaveRastekDialog::SetFileNameExt() {
  TFileDialogWindow* window = Handle() ? TFileDialogWindow::Find(Handle()) : nullptr;
  if (!window) return;
  const AnsiString name = GetFileName2();
  const AnsiString renamed = RKReplaceExtension(name, FilterExtension());
  if (renamed != name) window->SetFileSpec(renamed);
}

void TSaveRastekDialog::DoTypeChange() {
  // The name is changed first, so the inherited handling already finds the new one in the box.
  SetFileNameExt();
  TOpenRastekDialog::DoTypeChange();
}
