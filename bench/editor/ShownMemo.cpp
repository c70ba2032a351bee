#include "bench/editor/ShownMemo.h"

#include "bench/editor/LongLines.h"
#include "bench/editor/toolkit/QtEditorLongLines.h"
#include "editor/control/Lexmira.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/ui/app/Forms.h"

ShownMemo::ShownMemo(const std::string& path, bool wrap, const std::function<void(TLexmira&)>& beforeLoad) {
  static int argc = 1;
  static char name[] = "editor_bench";
  static char* argv[] = {name, nullptr};
  app = new TApplication(argc, argv);
  form = new TForm(nullptr);
  memo = new TLexmira(form);
  memo->SetParent(form);
  memo->MemoFont.Name = "DejaVu Sans Mono";
  memo->MemoFont.Size = 10;
  memo->FontChanged();
  memo->setWordWrap(wrap);
  form->SetBounds(0, 0, kViewWidth + 40, kViewHeight + 40);
  memo->SetBounds(0, 0, kViewWidth, kViewHeight);
  form->Show();
  if (beforeLoad) beforeLoad(*memo);
  TFileStream file(path, fmOpenRead);
  memo->LoadFromStream(file);
  Repaint(*memo->Widget());
}
