/*
 * Puts status bars, page controls, arrow pairs and progress bars on Qt widgets. The status bar
 * paints panels it holds itself, while the page control and the progress bar leave their pages and
 * values in the Qt widget and ask it each time. Page changes come back through a Qt signal; a flag
 * and the last shown index sort out those that should reach the program's handlers. The arrow pair
 * keeps its own position, which clicks and code both hold within its limits.
 */
#include "platform/ui/controls/ComCtrls.h"

#include <algorithm>

#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include "platform/gfx/QtText.h"
#include "platform/ui/app/HandlerGuard.h"

// Reads the bar's panels afresh at each paint, so a change to them needs no more than an update()
// of the widget.
class StatusBarWidget : public QWidget {
 public:
  explicit StatusBarWidget(TStatusBar* bar) : bar_(bar) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    int x = 0;
    for (const TStatusPanel& panel : bar_->panels_) {
      // The last panel reaches to the right edge, as a status bar's last panel does.
      const bool last = &panel == &bar_->panels_.back();
      // Two pixels stay free after each cell. In a bar 200 wide with two panels of 50, the first
      // cell is 48 wide at 0 and the last is 200 - 50 - 2 = 148 wide at 50.
      const QRect cell(x, 2, (last ? width() - x : panel.Width) - 2, height() - 3);
      painter.setPen(palette().color(QPalette::Mid));
      painter.drawLine(cell.topLeft(), cell.topRight());
      painter.drawLine(cell.topLeft(), cell.bottomLeft());
      painter.setPen(palette().color(QPalette::Light));
      painter.drawLine(cell.bottomLeft(), cell.bottomRight());
      painter.drawLine(cell.topRight(), cell.bottomRight());
      painter.setPen(palette().color(QPalette::WindowText));
      const Qt::Alignment align = panel.Alignment == taCenter        ? Qt::AlignHCenter
                                  : panel.Alignment == taRightJustify ? Qt::AlignRight
                                                                      : Qt::AlignLeft;
      painter.drawText(cell.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter), bar_->ShownText(panel.Text));
      x += panel.Width;
    }
  }

 private:
  TStatusBar* bar_;
};

// The widget may only store the pointer it gets here: panels_ is not built yet when its
// constructor runs.
TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new StatusBarWidget(this)) {
  // Alignment to the bottom changes the width and keeps this height.
  Widget()->resize(Widget()->width(), 19);
  SetAlign(alBottom);
}

// The reference holds only until the next AddPanel, which may move the panels in memory. A text
// written through it asks for no repaint; SetPanelText does.
TStatusPanel& TStatusBar::AddPanel(int width, TAlignment alignment) {
  panels_.push_back(TStatusPanel{width, alignment, {}});
  Widget()->update();
  return panels_.back();
}

void TStatusBar::SetPanelText(int index, const AnsiString& text) {
  // An index out of range throws, a negative one too, since the cast makes it very large.
  panels_.at(static_cast<std::size_t>(index)).Text = text;
  Widget()->update();
}

TTabSheet::TTabSheet(TPageControl* pageControl) : TWinControl(pageControl, new QWidget()), pageControl_(pageControl) {
  // The page control is the page's parent, so that the page and its controls take the form's
  // character set and reach the form; the tab widget then takes the widget onto its stack.
  SetParent(pageControl_);
  // The tab starts without a text; CaptionChanged fills it in once a caption is set.
  pageControl_->Tabs()->addTab(Widget(), QString());
}

void TTabSheet::CaptionChanged() {
  QTabWidget* tabs = pageControl_->Tabs();
  // The tab is looked up by its widget, because a page's index can shift when pages are added or
  // removed. The caption is converted again here when the character set changes.
  tabs->setTabText(tabs->indexOf(Widget()), ShownText(Caption()));
}

int TTabSheet::PageIndex() const { return pageControl_->Tabs()->indexOf(Widget()); }

bool TTabSheet::TabVisible() const { return pageControl_->TabVisible(PageIndex()); }

void TTabSheet::SetTabVisible(bool value) { pageControl_->SetTabVisible(PageIndex(), value); }

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, new QTabWidget()) {
  pageChanged_ = QObject::connect(Tabs(), &QTabWidget::currentChanged, [this](int index) {
    // Going from page 0 to page 2 gives left = 0 and shownIndex_ = 2. The index is recorded even
    // when no event fires, so the next change starts from the right page. The first page added
    // arrives with left = -1 and fires nothing.
    const int left = shownIndex_;
    shownIndex_ = index;
    if (selectingInCode_ || left < 0) return;
    // The toolkit reports the change after it: OnChanging still runs first.
    if (OnChanging) RunHandler([this] { OnChanging(this); });
    if (OnChange) RunHandler([this] { OnChange(this); });
  });
}

TPageControl::~TPageControl() {
  // The base class takes the pages off the tabs when this object's members are gone already;
  // their leaving is no page change of a user's.
  QObject::disconnect(pageChanged_);
}

QTabWidget* TPageControl::Tabs() const { return static_cast<QTabWidget*>(Widget()); }

int TPageControl::PageCount() const { return Tabs()->count(); }

int TPageControl::ActivePageIndex() const { return Tabs()->currentIndex(); }

void TPageControl::SetActivePageIndex(int index) {
  // Qt emits currentChanged inside setCurrentIndex, so the flag has to be up around the call.
  selectingInCode_ = true;
  Tabs()->setCurrentIndex(index);
  // Read back instead of taken from the argument: Qt ignores an index that has no page.
  shownIndex_ = Tabs()->currentIndex();
  selectingInCode_ = false;
}

namespace {

// Works out the page's rectangle from the style, the tab bar's size hint and the widget's present
// size, without needing a page that is already laid out.
QRect PageArea(QTabWidget* tabs) {
  QStyleOptionTabWidgetFrame option;
  option.initFrom(tabs);
  option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
  option.shape = tabs->tabBar()->shape();
  option.tabBarSize = tabs->tabBar()->sizeHint();
  option.rect = tabs->rect();
  return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
}

}  // namespace

int TPageControl::PageWidth() const { return PageArea(Tabs()).width(); }

int TPageControl::PageHeight() const { return PageArea(Tabs()).height(); }

bool TPageControl::TabVisible(int index) const { return Tabs()->isTabVisible(index); }

void TPageControl::SetTabVisible(int index, bool value) {
  // Hiding the shown tab makes the toolkit show another one; that is no user's choice.
  selectingInCode_ = true;
  Tabs()->setTabVisible(index, value);
  shownIndex_ = Tabs()->currentIndex();
  selectingInCode_ = false;
}

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner, new QWidget()) {
  auto* layout = new QVBoxLayout(Widget());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const TUDBtnType button : {btNext, btPrev}) {
    auto* arrow = new QToolButton(Widget());
    arrow->setArrowType(button == btNext ? Qt::UpArrow : Qt::DownArrow);
    // Holding an arrow down sends repeated clicks, and each one runs ClickButton.
    arrow->setAutoRepeat(true);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(arrow);
    QObject::connect(arrow, &QToolButton::clicked, [this, button] { ClickButton(button); });
  }
}

// Ordering the two limits first keeps std::clamp valid when Min is above Max. OnClick does not run
// for a position set in code.
void TUpDown::SetPosition(int value) { position_ = std::clamp(value, std::min(Min, Max), std::max(Min, Max)); }

void TUpDown::ClickButton(TUDBtnType button) {
  // The sum is made in long long, so a position near the int limits cannot overflow before it is
  // compared. With Position 99, Increment 5 and Max 100, next is 104: the position becomes Min
  // when Wrap is set, else 100.
  const long long step = button == btNext ? Increment : -static_cast<long long>(Increment);
  const long long next = position_ + step;
  if (next > Max) {
    position_ = Wrap ? Min : Max;
  } else if (next < Min) {
    position_ = Wrap ? Max : Min;
  } else {
    position_ = static_cast<int>(next);
  }
  if (OnClick) RunHandler([this, button] { OnClick(this, button); });
}
TProgressBar::TProgressBar(TComponent* owner) : TControl(owner, new QProgressBar()) {
  static_cast<QProgressBar*>(Widget())->setTextVisible(false);
}

// Set the range before the position: QProgressBar ignores a value outside its range, and resets
// itself when a new range leaves its value out.
void TProgressBar::SetRange(int min, int max) { static_cast<QProgressBar*>(Widget())->setRange(min, max); }

int TProgressBar::Position() const { return static_cast<QProgressBar*>(Widget())->value(); }

void TProgressBar::SetPosition(int value) { static_cast<QProgressBar*>(Widget())->setValue(value); }
