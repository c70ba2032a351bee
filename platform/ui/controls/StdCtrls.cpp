/*
 * Wraps the toolkit's label, button, check box, line edit, combo box and group box as controls.
 * Each constructor creates the widget and hands it to the base, and the static_casts of Widget()
 * rely on that pairing. Captions and texts go out through ShownText, and entered text returns
 * through TypedText. Toolkit signals lead to Click() or, for edits and combo boxes, to OnChange
 * under RunHandler.
 */
#include "platform/ui/controls/StdCtrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/gfx/QtText.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/app/HandlerGuard.h"

namespace {

// A label shows its caption as a dialog would: '&' marks the next letter as the accelerator
// and is not shown itself; "&&" stands for one '&'.
QString WithoutAccelMarks(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // The increment steps over the mark, and the character after it is copied unexamined, even
    // another '&'. "Cut && &Paste" becomes "Cut & Paste"; a lone '&' at the end is dropped.
    if (caption[i] == u'&' && ++i == caption.size()) break;
    shown += caption[i];
  }
  return shown;
}

class LabelWidget : public QLabel {
 public:
  explicit LabelWidget(TLabel* label) : label_(label) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    // The release also arrives when the pointer was dragged off the label after the press; that is
    // no click.
    if (rect().contains(event->position().toPoint())) label_->Click();
  }

 private:
  TLabel* label_;
};

}  // namespace

// The widget may only store the pointer at this point, since the label itself is not constructed
// yet.
TLabel::TLabel(TComponent* owner) : TControl(owner, new LabelWidget(this)) {}

void TLabel::SetCentred(bool value) {
  // Sizing to the caption would leave no spare width to centre in. Passing false turns automatic
  // sizing back on, also after an earlier SetAutoSize(false).
  autoSize_ = !value;
  static_cast<QLabel*>(Widget())->setAlignment(value ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::CaptionChanged() {
  auto* label = static_cast<QLabel*>(Widget());
  label->setText(WithoutAccelMarks(ShownText(Caption())));
  if (autoSize_) label->adjustSize();
}

TButton::TButton(TComponent* owner) : TControl(owner, new QPushButton()) {
  QObject::connect(static_cast<QPushButton*>(Widget()), &QPushButton::clicked, [this] { Click(); });
}

namespace {

// Climbs from the control itself through its parents; null when no form is among them.
TForm* FormOf(TControl* control) {
  for (TControl* c = control; c; c = c->Parent()) {
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  }
  return nullptr;
}

}  // namespace

void TButton::SetCancel(bool value) {
  TForm* form = FormOf(this);
  if (!form) return;
  if (value) {
    form->CancelControl = this;
  } else if (form->CancelControl == this) {
    form->CancelControl = nullptr;
  }
}

void TButton::Click() {
  // The base click runs first, so a ModalResult changed during it, even back to 0, is the one that
  // counts.
  TControl::Click();
  if (ModalResult == 0) return;
  if (TForm* form = FormOf(this)) form->ModalResult = ModalResult;
}

void TButton::CaptionChanged() { static_cast<QPushButton*>(Widget())->setText(ShownText(Caption())); }

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, new QCheckBox()) {
  QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::clicked, [this] { Click(); });
}

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }

void TCheckBox::SetChecked(bool value) {
  // A change made by the program is announced as a user's click would be.
  if (value == Checked()) return;
  // setChecked does not emit clicked, so the constructor's connection stays silent and Click()
  // runs just once.
  static_cast<QCheckBox*>(Widget())->setChecked(value);
  Click();
}

void TCheckBox::CaptionChanged() {
  auto* box = static_cast<QCheckBox*>(Widget());
  box->setText(ShownText(Caption()));
  box->adjustSize();
}

TEdit::TEdit(TComponent* owner) : TControl(owner, new QLineEdit()) {
  // textChanged also reports changes made by setText, which textEdited would not.
  QObject::connect(Edit(), &QLineEdit::textChanged, [this] {
    if (OnChange) RunHandler([this] { OnChange(this); });
  });
}

QLineEdit* TEdit::Edit() const { return static_cast<QLineEdit*>(Widget()); }

AnsiString TEdit::Text() const { return TypedText(Edit()->text()); }

void TEdit::SetText(const AnsiString& value) { Edit()->setText(ShownText(value)); }

void TEdit::SetMaxLength(int value) { Edit()->setMaxLength(value); }

TMaskEdit::TMaskEdit(TComponent* owner) : TEdit(owner) {}

// Splits the mask at its semicolons. "AA-AA;1;_" has them at 5 and 7, giving the places "AA-AA"
// and the blank '_', and the toolkit gets "NN-NN;_". Without a second ';' and a character after it
// the blank is a space.
void TMaskEdit::SetEditMask(const AnsiString& mask) {
  // The toolkit's mask language: 'N' is a required letter or digit, ';' then the blank.
  const std::size_t first = mask.find(';');
  const std::string places = mask.substr(0, first);
  char blank = ' ';
  if (first != std::string::npos) {
    const std::size_t second = mask.find(';', first + 1);
    if (second != std::string::npos && second + 1 < mask.size()) blank = mask[second + 1];
  }
  QString qtMask;
  // Just 'A' is translated; other characters keep the meaning the toolkit's mask language gives
  // them. The cast keeps bytes above 127 from turning negative where char is signed.
  for (char c : places) qtMask += c == 'A' ? QChar('N') : QChar(static_cast<unsigned char>(c));
  Edit()->setInputMask(qtMask + ';' + QChar(static_cast<unsigned char>(blank)));
}

TComboBox::TComboBox(TComponent* owner) : TControl(owner, new QComboBox()) {
  // activated is emitted for the user's picks alone, also when the same entry is picked again;
  // currentIndexChanged would report SetItemIndex as well.
  QObject::connect(Combo(), &QComboBox::activated, [this](int) {
    if (OnChange) RunHandler([this] { OnChange(this); });
  });
}

QComboBox* TComboBox::Combo() const { return static_cast<QComboBox*>(Widget()); }

void TComboBox::Clear() { Combo()->clear(); }

void TComboBox::Add(const AnsiString& item) { Combo()->addItem(ShownText(item)); }

void TComboBox::SetItem(int index, const AnsiString& item) {
  // An index outside the list is ignored.
  if (index >= 0 && index < Count()) Combo()->setItemText(index, ShownText(item));
}

int TComboBox::Count() const { return Combo()->count(); }

AnsiString TComboBox::Item(int index) const { return TypedText(Combo()->itemText(index)); }

int TComboBox::ItemIndex() const { return Combo()->currentIndex(); }

// An index outside the list clears the selection: with 3 entries, 3 becomes -1.
void TComboBox::SetItemIndex(int index) { Combo()->setCurrentIndex(index >= 0 && index < Count() ? index : -1); }

void TComboBox::SetDropDownCount(int rows) { Combo()->setMaxVisibleItems(rows); }

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox()) {}

QGroupBox* TGroupBox::Box() const { return static_cast<QGroupBox*>(Widget()); }

void TGroupBox::CaptionChanged() { Box()->setTitle(ShownText(Caption())); }
