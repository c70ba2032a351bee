#include "bench/editor/ShownMemo.h"

#include "bench/editor/toolkit/QtKeys.h"
#include "editor/control/Lexmira.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/ui/app/Forms.h"

namespace {

void StartMemoApplication() {
  static int argc = 1;
  static char name[] = "editor_vs_peers";
  static char* argv[] = {name, nullptr};
  static TApplication app(argc, argv);
}

class ShownMemo : public ShownEditor {
 public:
  ShownMemo(const std::string& path, bool wrap) : form_(new TForm(nullptr)), memo_(new TLexmira(form_)) {
    memo_->SetParent(form_);
    memo_->MemoFont.Name = "DejaVu Sans Mono";
    memo_->MemoFont.Size = 10;
    memo_->FontChanged();
    memo_->setWordWrap(wrap);
    // The peers scroll at once.
    memo_->ScrollTime = 0;
    form_->SetBounds(0, 0, kViewWidth + 80, kViewHeight + 80);
    memo_->SetBounds(0, 0, kViewWidth, kViewHeight);
    form_->Show();
    TFileStream file(path, fmOpenRead);
    memo_->LoadFromStream(file);
    // The client area as large as the peers' text area, with the scroll bars the text asks for.
    memo_->SetBounds(0, 0, 2 * kViewWidth - memo_->ClientWidth(), 2 * kViewHeight - memo_->ClientHeight());
    Focus(Widget());
    Repaint(Widget());
  }
  ~ShownMemo() override { delete form_; }
  ShownMemo(const ShownMemo&) = delete;
  ShownMemo& operator=(const ShownMemo&) = delete;

  QWidget& Widget() override { return *memo_->Widget(); }
  void PlaceCaret(long line, long column) override {
    memo_->setSelPar(static_cast<std::int32_t>(line));
    memo_->setSelStart(memo_->getSelStart() + static_cast<std::int32_t>(column));
    // The peers bring a caret placed from code into view; setting SelStart does not, and the
    // first key would pay for the jump to the middle of the text.
    memo_->ScrollInView();
  }
  long ReplaceAll(const std::string& what, const std::string& with) override {
    memo_->setSelStart(0);
    long count = 0;
    for (; memo_->FindTxt(what, true, true, false, false); ++count) memo_->setSelText(with);
    return count;
  }

 private:
  TForm* form_;  // owns the memo
  TLexmira* memo_;
};

}  // namespace

std::unique_ptr<ShownEditor> OpenMemo(const std::string& path, bool wrap) {
  StartMemoApplication();
  return std::make_unique<ShownMemo>(path, wrap);
}
