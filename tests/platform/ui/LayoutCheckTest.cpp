// The layout check finds each kind of fault it names in a small window planted with it, and
// none in the same window laid out soundly.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/LayoutCheck.h"

namespace {

// Fills itself with one colour, as an empty view should with its background.
class FilledBox : public QWidget {
 public:
  // The opaque attribute stops Qt from filling the background first, so the colour seen is the one
  // paintEvent draws.
  FilledBox(QWidget* parent, QColor colour) : QWidget(parent), colour(colour) { setAttribute(Qt::WA_OpaquePaintEvent); }
  QColor colour;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A window with one widget of each kind the check looks at, laid out so that nothing is wrong. A
// test then spoils one detail and asks for the faults. The window owns the widgets as its Qt
// children, so the bare pointers last as long as it does, and it must be declared before them.
struct PlantedWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QPushButton* ok = new QPushButton("OK", window.get());
  QPushButton* cancel = new QPushButton("Cancel", window.get());
  QLabel* label = new QLabel("Memory: 123456 Kb", window.get());
  QToolButton* tool = new QToolButton(window.get());
  QGroupBox* group = new QGroupBox(" Group ", window.get());
  QGroupBox* units = new QGroupBox(" Units ", window.get());
  FilledBox* view = new FilledBox(window.get(), Qt::black);
  QTreeWidget* list = new QTreeWidget(window.get());
  QComboBox* unit = new QComboBox(window.get());
  // A child of units, so its position counts from that group box and units must be declared first.
  QCheckBox* metric = new QCheckBox("Metric", units);

  PlantedWindow() {
    window->resize(400, 300);
    ok->setGeometry(10, 250, 90, 30);
    cancel->setGeometry(110, 250, 90, 30);
    // Exactly the size the text asks for, so any narrowing cuts it.
    label->setGeometry(10, 30, label->sizeHint().width(), label->sizeHint().height());
    tool->setText("Go");
    tool->setGeometry(300, 10, 40, 30);
    // Under everything else: the check leaves group boxes alone.
    group->setGeometry(0, 0, 400, 300);
    // Stacking matters as well as position: the group box spans the whole window and would
    // otherwise lie over the widgets created before it.
    group->lower();
    view->setGeometry(10, 60, 100, 100);
    list->setColumnCount(3);
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"a", "52.3 KiB", "JPEG"}));
    list->setGeometry(150, 60, 240, 150);
    // Done after the item is added, so that column 1 is wide enough for "52.3 KiB".
    list->resizeColumnToContents(1);
    unit->addItems({"Inches", "cm"});
    // The hint is taken after the entries are added, so it allows for the longest of them.
    unit->setGeometry(10, 215, unit->sizeHint().width(), unit->sizeHint().height());
    units->setGeometry(220, 215, 170, 75);
    metric->setGeometry(10, 30, metric->sizeHint().width(), metric->sizeHint().height());
    window->show();
  }
  // Names the view together with the background it should show while empty, which is what lets the
  // check notice a wrong colour.
  std::vector<std::string> Faults() const { return layout_check::Faults(*window, {{view, Qt::black}}); }
};

// True if at least one fault contains the words; other faults in the list do not matter.
bool Mentions(const std::vector<std::string>& faults, const std::string& words) {
  return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(words) != std::string::npos; });
}

TEST(LayoutCheckTest, ASoundWindowHasNoFaults) {
  const PlantedWindow sound;
  EXPECT_EQ(sound.Faults(), std::vector<std::string>{});
}

TEST(LayoutCheckTest, EachPlantedFaultIsFound) {
  struct Case {
    const char* fault;
    // Spoils the sound window in one respect, after it has been shown.
    std::function<void(PlantedWindow&)> plant;
    // A part of the expected message, with position and size where these tell which widget is
    // meant.
    const char* words;
  };
  // The numbers follow from the sound layout. Moved to x = 60, Cancel meets OK, which reaches from
  // 10 to 100; at x = 350 its 90 pixels end at 440 in a window 400 wide. The tool button at 90,100
  // lies over the view, which spans 10 to 110 across and 60 to 160 down. Cancel at y = 205 is 30
  // high and so crosses the top of the units box at 215.
  const Case cases[] = {
      {"overlap", [](PlantedWindow& w) { w.cancel->move(60, 250); }, "overlaps"},
      {"cut by the window", [](PlantedWindow& w) { w.cancel->move(350, 250); }, "\"Cancel\" at 350,250 90x30 in QWidget is cut"},
      {"text cut", [](PlantedWindow& w) { w.label->resize(40, w.label->height()); }, "needs"},
      {"text too low", [](PlantedWindow& w) { w.ok->resize(90, 6); }, "\"OK\" at 10,250 90x6 in QWidget needs"},
      {"blank button", [](PlantedWindow& w) { w.tool->setText(""); }, "neither caption nor glyph"},
      {"empty view not painted", [](PlantedWindow& w) { w.view->colour = Qt::white; }, "not its background"},
      {"cell cut", [](PlantedWindow& w) { w.list->setColumnWidth(1, 20); }, "cell 0,1 \"52.3 KiB\""},
      {"chosen entry cut", [](PlantedWindow& w) { w.unit->resize(47, w.unit->height()); }, "QComboBox at 10,215 47x"},
      {"entry not chosen cut", [](PlantedWindow& w) { w.unit->addItem("Points of the printed page"); },
       "for its content \"Points of the printed page\""},
      {"view covered", [](PlantedWindow& w) { w.tool->move(90, 100); },
       "QToolButton \"Go\" at 90,100 40x30 in QWidget covers the view"},
      {"view covering", [](PlantedWindow& w) { w.view->move(60, 200); }, "covers the view QWidget at 60,200"},
      {"title without blanks", [](PlantedWindow& w) { w.units->setTitle("Units"); },
       "\"Units\" at 220,215 170x75 in QWidget is padded unlike"},
      {"title wider than its group", [](PlantedWindow& w) { w.units->setTitle(" Units of length on the printed page "); },
       "\" Units of length on the printed page \" at 220,215 170x75 in QWidget needs"},
      {"sibling over a title", [](PlantedWindow& w) { w.cancel->move(240, 205); },
       "\"Cancel\" at 240,205 90x30 in QWidget lies over the title of QGroupBox \" Units \""},
      {"group box over a title", [](PlantedWindow& w) { w.units->move(5, 5); },
       "lies over the title of QGroupBox \" Group \""},
      {"own control over the title", [](PlantedWindow& w) { w.metric->move(20, 0); },
       "\"Metric\" at 20,0"},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that no fault carries over into the next.
    PlantedWindow planted;
    c.plant(planted);
    const std::vector<std::string> faults = planted.Faults();
    // On failure the whole list is printed, which shows what the check reported instead.
    EXPECT_TRUE(Mentions(faults, c.words)) << c.fault << ": " << ::testing::PrintToString(faults);
  }
}

}  // namespace
