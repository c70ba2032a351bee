#include "platform/ui/dialogs/FileDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"
#include "platform/ui/app/WindowRegistry.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// Room the template's areas take beside and below the standard controls on a screen of 96
// dots per inch; they grow with the fonts, as the template's dialog units do.
constexpr int kRightAreaWidth = 180;
constexpr int kRightAreaHeight = 260;
constexpr int kBottomAreaHeight = 56;
constexpr int kBaseDpi = 96;

// What a column of the file list needs to show its entries and its title whole. The toolkit
// sizes every title with room for a sort arrow, which only the sorted column draws: the room
// is counted for that column alone, so that the columns fit a list that holds what they show.
int ColumnNeed(QTreeView& list, int column) {
  QHeaderView& header = *list.header();
  int title = header.sectionSizeHint(column);
  if (header.isSortIndicatorShown() && column != header.sortIndicatorSection()) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.text = header.model()->headerData(column, Qt::Horizontal).toString();
    const int plain = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
    option.sortIndicator = QStyleOptionHeader::SortDown;
    const int arrowed = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
    title -= std::max(arrowed - plain, 0);
  }
  return std::max(static_cast<QAbstractItemView&>(list).sizeHintForColumn(column), title);
}

// The name column takes the room the other columns leave in the list, so that all of them
// show inside it, but never less than its names need: what does not fit then lies beyond the
// list's edge, to scroll to, rather than cut.
void FitNameColumn(QTreeView& list) {
  int others = 0;
  for (int column = 1; column < list.header()->count(); ++column) {
    if (!list.header()->isSectionHidden(column)) others += list.columnWidth(column);
  }
  list.setColumnWidth(0, std::max(ColumnNeed(list, 0), list.viewport()->width() - others));
}

// The columns after the names take the width of what the folder holds, whatever the toolkit
// guessed for them from sample texts or kept from an earlier run, and the names the rest; the
// places list shows its entries whole.
void FitListColumns(QFileDialog& dialog) {
  if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
    for (int column = 1; column < list->header()->count(); ++column) list->setColumnWidth(column, ColumnNeed(*list, column));
    FitNameColumn(*list);
  }
  auto* places = dialog.findChild<QListView*>("sidebar");
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  if (places && splitter && splitter->count() == 2 && places->model()) {
    const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->verticalScrollBar()->sizeHint().width();
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    if (sizes[0] < wanted && total > wanted) splitter->setSizes({wanted, total - wanted});
  }
}

struct FilterEntry {
  QString description;
  QString patterns;  // separated by ";"
};

// The record's NUL-separated pairs; a description without its pattern list is dropped.
std::vector<FilterEntry> ParseFilter(const char* filter) {
  std::vector<FilterEntry> entries;
  if (!filter) return entries;
  while (*filter) {
    const char* description = filter;
    filter += std::strlen(filter) + 1;
    if (!*filter) break;
    entries.push_back({ToQString(description), ToQString(filter)});
    filter += std::strlen(filter) + 1;
  }
  return entries;
}

// The toolkit reads the patterns from the last parentheses of a filter, separated by blanks.
QString NameFilter(const FilterEntry& entry) {
  QStringList patterns = entry.patterns.split(';', Qt::SkipEmptyParts);
  for (QString& pattern : patterns) pattern = pattern.trimmed();
  return entry.description + " (" + patterns.join(' ') + ")";
}

}  // namespace

class FileDialogWidget : public QFileDialog {
 public:
  explicit FileDialogWidget(TFileDialogWindow* window) : window_(window) {}

  void done(int result) override {
    if (result == QDialog::Accepted && !window_->Accepting()) return;
    QFileDialog::done(result);
  }
  // Ends the dialog as cancelled without asking the hook.
  void Abandon() { QFileDialog::done(QDialog::Rejected); }

  QComboBox* TypeCombo() const { return findChild<QComboBox*>("fileTypeCombo"); }
  QLineEdit* NameEdit() const { return findChild<QLineEdit*>("fileNameEdit"); }

  // Takes the size the dialog shows at, before anyone places it by its size: what its layout
  // needs for the controls and areas it holds now, wider by what the type list lacks to show
  // its longest name whole, and no larger than the free area of its screen where the layout
  // leaves that choice.
  void TakeShownSize() {
    // Made now, the window knows its frame, which counts in its size as it will when shown.
    create();
    if (layout()) layout()->activate();
    const QSize frame = frameGeometry().size() - size();
    const QSize room = screen()->availableGeometry().size() - frame;
    resize(QSize(width() + TypeListShortfall(), height()).boundedTo(room));
  }

  // The file list's name column follows the room the list has.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* list = qobject_cast<QTreeView*>(watched->parent());
      if (list && list->viewport() == watched) FitNameColumn(*list);
    }
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  // How much narrower the type list's field is than the list's longest name.
  int TypeListShortfall() const {
    QComboBox* combo = TypeCombo();
    if (!combo) return 0;
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i) longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return std::max(longest - field.width(), 0);
  }

  TFileDialogWindow* window_;
};

TFileDialogWindow::TFileDialogWindow(OPENFILENAMEA& ofn, bool save)
    : TWinControl(nullptr, new FileDialogWidget(this)), ofn_(ofn), dialog_(static_cast<FileDialogWidget*>(Widget())) {
  WindowProc = [this](TMessage& message) { DefWindowProc(message); };
  QFileDialog& dialog = *dialog_;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) {
    dialog.setFileMode(QFileDialog::AnyFile);
  } else if (ofn.Flags & OFN_ALLOWMULTISELECT) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else {
    dialog.setFileMode(ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(ofn.Flags & OFN_OVERWRITEPROMPT));
  dialog.setWindowModality(Qt::ApplicationModal);
  if (ofn.lpstrTitle && *ofn.lpstrTitle) dialog.setWindowTitle(ToQString(ofn.lpstrTitle));

  QStringList filters;
  for (const FilterEntry& entry : ParseFilter(ofn.lpstrFilter)) filters << NameFilter(entry);
  if (!filters.isEmpty()) {
    // A filter's list of patterns runs far wider than any field shows: the list names the
    // filters alone, each still filtering by its patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    // An index outside the list selects the first entry, as the dialog then shows it.
    if (ofn.nFilterIndex < 1 || ofn.nFilterIndex > static_cast<DWORD>(filters.size())) ofn.nFilterIndex = 1;
    if (QComboBox* combo = dialog_->TypeCombo()) {
      combo->setCurrentIndex(static_cast<int>(ofn.nFilterIndex) - 1);
      dialog.selectNameFilter(filters.at(combo->currentIndex()));
    }
  }
  if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) dialog.setDirectory(ToQString(ofn.lpstrInitialDir));
  if (ofn.lpstrFile && ofn.nMaxFile > 0 && *ofn.lpstrFile) {
    dialog.selectFile(ToQString(std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile))));
  }
  if (ofn.lpstrDefExt) dialog.setDefaultSuffix(ToQString(ofn.lpstrDefExt));
  if (ofn.FlagsEx & OFN_EX_NOPLACESBAR) {
    if (QWidget* places = dialog.findChild<QWidget*>("sidebar")) places->hide();
  }
  if (ofn.Flags & OFN_SHOWHELP) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox")) {
      QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
      QObject::connect(help, &QPushButton::clicked, [this] { Notify(CDN_HELP); });
    }
  }
  if ((ofn.Flags & OFN_ENABLETEMPLATE) && ofn.lpTemplateName) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      const int rows = grid->rowCount();
      const int columns = grid->columnCount();
      for (TWinControl** area : {&right_, &bottom_}) {
        auto* panel = new TPanel(nullptr);
        panel->SetBevelOuter(bvNone);
        *area = panel;
      }
      const int dpi = dialog.logicalDpiX();
      // Held as the area's constraints, so that its owner can widen it for its words.
      right_->SetConstraints({kRightAreaWidth * dpi / kBaseDpi, kRightAreaHeight * dpi / kBaseDpi});
      bottom_->Widget()->setMinimumHeight(kBottomAreaHeight * dpi / kBaseDpi);
      grid->addWidget(right_->Widget(), 0, columns, rows, 1);
      grid->addWidget(bottom_->Widget(), rows, 0, 1, columns);
    }
  }

  QObject::connect(dialog_, &QFileDialog::currentChanged, [this](const QString& path) {
    currentPath_ = FromQString(path);
    Notify(CDN_SELCHANGE);
  });
  QObject::connect(dialog_, &QFileDialog::directoryEntered, [this](const QString&) { Notify(CDN_FOLDERCHANGE); });
  const auto fit = [this] { FitListColumns(*dialog_); };
  if (auto* model = dialog.findChild<QFileSystemModel*>()) {
    // Sizes and types arrive after the names, from the toolkit's thread.
    QObject::connect(model, &QFileSystemModel::rowsInserted, dialog_, fit);
    QObject::connect(model, &QFileSystemModel::dataChanged, dialog_, fit);
  }
  if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
    // The name column, not the last, takes what room the list has to spare; the columns are
    // sized here, whatever a state the toolkit kept from an earlier run says.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    list->viewport()->installEventFilter(dialog_);
    // The sorted column's title gains its arrow.
    QObject::connect(list->header(), &QHeaderView::sortIndicatorChanged, dialog_, fit);
  }
  FitListColumns(dialog);
  if (QComboBox* combo = dialog_->TypeCombo()) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, [this](int index) { FilterChosen(index + 1); });
    // A type picked by the user also makes the toolkit replace the name's extension with the
    // type's first pattern, wildcards included ("photo.*"); with a hook, the hook has had its
    // say on the name already, and that stands.
    QObject::connect(combo, &QComboBox::activated, [this] {
      if (nameAfterTypeChange_ && dialog_->NameEdit()) dialog_->NameEdit()->setText(ToQString(*nameAfterTypeChange_));
      nameAfterTypeChange_.reset();
    });
  }
  if (QLineEdit* edit = dialog_->NameEdit()) {
    // A typed name is what the dialog would return, not the entry selected before.
    QObject::connect(edit, &QLineEdit::textEdited, [this] { currentPath_.clear(); });
  }
}

TFileDialogWindow::~TFileDialogWindow() {
  // No notification may reach the hook from a dialog being taken apart.
  dialog_->blockSignals(true);
  for (QObject* child : dialog_->findChildren<QObject*>()) child->blockSignals(true);
  // The areas go first, so that the controls placed in them are taken out of the dialog
  // before the dialog's widgets are deleted, and outlive it.
  delete right_;
  delete bottom_;
}

TFileDialogWindow* TFileDialogWindow::Find(HWND window) { return dynamic_cast<TFileDialogWindow*>(FindWindowControl(window)); }

QFileDialog* TFileDialogWindow::Dialog() const { return dialog_; }

void TFileDialogWindow::DefWindowProc(TMessage& message) {
  // When the dialog is initialised, its owner has filled and shown or hidden its areas: the
  // dialog takes its size now, so that whoever places it next (the hook, or the toolkit when
  // it shows the dialog) places it whole.
  if (message.Msg == WM_NOTIFY && reinterpret_cast<const OFNOTIFYA*>(message.LParam)->hdr.code == CDN_INITDONE) {
    dialog_->TakeShownSize();
  }
  const bool hooked = (ofn_.Flags & OFN_ENABLEHOOK) && ofn_.lpfnHook;
  message.Result = hooked ? static_cast<LRESULT>(ofn_.lpfnHook(Handle(), message.Msg, message.WParam, message.LParam)) : 0;
}

LRESULT TFileDialogWindow::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  // A copy: the procedure may install another one while it runs.
  const TWindowProc proc = WindowProc;
  if (proc) RunHandler([&] { proc(message); });
  return message.Result;
}

void TFileDialogWindow::Notify(UINT code) {
  OFNOTIFYA notify{{Handle(), 0, code}, &ofn_};
  Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

void TFileDialogWindow::FilterChosen(int index) {
  if (index < 1) return;
  ofn_.nFilterIndex = static_cast<DWORD>(index);
  Notify(CDN_TYPECHANGE);
  if ((ofn_.Flags & OFN_ENABLEHOOK) && ofn_.lpfnHook && dialog_->NameEdit()) nameAfterTypeChange_ = FromQString(dialog_->NameEdit()->text());
  // The hook may have pointed the record at another default extension.
  dialog_->setDefaultSuffix(ofn_.lpstrDefExt ? ToQString(ofn_.lpstrDefExt) : QString());
}

void TFileDialogWindow::GetStandardRect(int& left, int& top, int& right, int& bottom) const {
  left = 0;
  top = 0;
  // An area hidden by its owner takes no room.
  right = right_ && !right_->Widget()->isHidden() ? right_->Widget()->x() : dialog_->width();
  bottom = bottom_ && !bottom_->Widget()->isHidden() ? bottom_->Widget()->y() : dialog_->height();
}

AnsiString TFileDialogWindow::FilePath() const {
  if (!currentPath_.empty()) return currentPath_;
  const QString typed = dialog_->NameEdit() ? dialog_->NameEdit()->text().trimmed() : QString();
  const QDir folder = dialog_->directory();
  if (typed.isEmpty() || typed.startsWith('"')) return FromQString(folder.absolutePath());
  return FromQString(QDir::cleanPath(folder.absoluteFilePath(typed)));
}

AnsiString TFileDialogWindow::FileSpec() const {
  return dialog_->NameEdit() ? FromQString(dialog_->NameEdit()->text()) : AnsiString();
}

void TFileDialogWindow::SetFileSpec(const AnsiString& Text) {
  QLineEdit* edit = dialog_->NameEdit();
  if (!edit) return;
  edit->setText(ToQString(Text));
  currentPath_.clear();
}

bool TFileDialogWindow::StoreChoice() {
  const QStringList files = dialog_->selectedFiles();
  if (files.isEmpty()) return false;
  std::string text;
  if ((ofn_.Flags & OFN_ALLOWMULTISELECT) && files.size() > 1) {
    // Old-style dialogs separate the names with blanks.
    const char separator = ofn_.Flags & OFN_EXPLORER ? '\0' : ' ';
    text = FromQString(QFileInfo(files.front()).absolutePath());
    for (const QString& file : files) {
      text.push_back(separator);
      text += FromQString(QFileInfo(file).fileName());
    }
    text.push_back('\0');
  } else {
    text = FromQString(files.front());
    text.push_back('\0');
  }
  // The list ends with a second NUL.
  text.push_back('\0');
  if (!ofn_.lpstrFile || text.size() > ofn_.nMaxFile) return false;
  std::memcpy(ofn_.lpstrFile, text.data(), text.size());

  const QString extension = QFileInfo(files.front()).suffix();
  QString wanted = ofn_.lpstrDefExt ? ToQString(ofn_.lpstrDefExt) : QString();
  if (wanted.startsWith('.')) wanted.remove(0, 1);
  ofn_.Flags &= ~(OFN_EXTENSIONDIFFERENT | OFN_READONLY);
  if (!wanted.isEmpty() && extension.compare(wanted, Qt::CaseInsensitive) != 0) ofn_.Flags |= OFN_EXTENSIONDIFFERENT;
  return true;
}

bool TFileDialogWindow::Accepting() {
  if (!StoreChoice()) {
    // Names that do not fit the caller's buffer end the dialog as a failure.
    dialog_->Abandon();
    return false;
  }
  OFNOTIFYA notify{{Handle(), 0, CDN_FILEOK}, &ofn_};
  return Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify)) == 0;
}

bool TFileDialogWindow::Execute() {
  Perform(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&ofn_));
  Notify(CDN_INITDONE);
  const bool confirmed = dialog_->exec() == QDialog::Accepted;
  Perform(WM_DESTROY, 0, 0);
  Perform(WM_NCDESTROY, 0, 0);
  return confirmed;
}

namespace {

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
  if (!ofn) return 0;
  TFileDialogWindow window(*ofn, save);
  return window.Execute() ? 1 : 0;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, false); }

BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, true); }
