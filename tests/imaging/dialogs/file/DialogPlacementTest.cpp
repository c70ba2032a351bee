// The open and save dialogs on a screen of 1024 x 768, at 96 and (through the second run)
// 120 dots per inch: each opens wholly on the screen at the place the library centres its
// dialogs at, its areas and its file types' names whole, and its file list shows every column
// whole.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/dialogs/file/SaveRastekDialog.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ToolDir.h"

namespace {

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<TOpenRastekDialog>()> make;
};

void PrintTo(const DialogCase& dialog, std::ostream* out) { *out << dialog.name; }

const DialogCase kDialogs[] = {
    {"Open", [] { return std::make_unique<TOpenRastekDialog>(nullptr); }},
    {"Save", [] { return std::make_unique<TSaveRastekDialog>(nullptr); }},
    {"SaveWithoutPreview",
     [] {
       auto dialog = std::make_unique<TSaveRastekDialog>(nullptr);
       dialog->ExOptions = 0;
       return dialog;
     }},
};

QString Describe(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Where the window lies against the screen's free area, as faults.
std::vector<std::string> PlacementFaults(const QWidget& window) {
  std::vector<std::string> faults;
  const QRect area = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  if (!area.contains(frame)) faults.push_back(("window at " + Describe(frame) + " is not inside " + Describe(area)).toStdString());
  // The library's dialogs stand centred across and at one third of the free height.
  const QPoint centred(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 3);
  if (frame.topLeft() != centred) {
    faults.push_back(QString("window at %1 is not centred at %2,%3").arg(Describe(frame)).arg(centred.x()).arg(centred.y()).toStdString());
  }
  return faults;
}

// An area of the dialog lies inside it, and its own controls inside it, uncut.
std::vector<std::string> AreaFaults(const QWidget& dialog, const QWidget& area) {
  if (!area.isVisibleTo(&dialog)) return {};
  std::vector<std::string> faults = layout_check::Faults(area);
  const QRect placed(area.mapTo(&dialog, QPoint(0, 0)), area.size());
  if (!dialog.rect().contains(placed)) {
    faults.push_back((area.objectName() + " at " + Describe(placed) + " is cut by the dialog").toStdString());
  }
  return faults;
}

// Every column of the detailed file list begins and ends inside the list, wide enough for
// each entry it shows.
std::vector<std::string> ColumnFaults(const QTreeView& list) {
  std::vector<std::string> faults;
  const QHeaderView& header = *list.header();
  const int shown = list.viewport()->width();
  for (int column = 0; column < header.count(); ++column) {
    if (header.isSectionHidden(column)) continue;
    const int left = header.sectionViewportPosition(column);
    const int right = left + header.sectionSize(column);
    if (left < 0 || right > shown) {
      faults.push_back(QString("column %1 \"%2\" spans %3 to %4 of a list %5 wide")
                           .arg(column)
                           .arg(list.model()->headerData(column, Qt::Horizontal).toString())
                           .arg(left)
                           .arg(right)
                           .arg(shown)
                           .toStdString());
    }
  }
  layout_check::CheckItemCells(list, faults);
  return faults;
}

// What the entries of a column of the detailed list need, the widest of them.
int EntriesNeed(const QTreeView& list, int column) {
  int need = 0;
  for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row) {
    need = std::max(need, list.sizeHintForIndex(list.model()->index(row, column, list.rootIndex())).width());
  }
  return need;
}

// What the entries of every column shown need, side by side.
int EntriesNeed(const QTreeView& list) {
  int need = 0;
  for (int column = 0; column < list.header()->count(); ++column) {
    if (!list.header()->isSectionHidden(column)) need += EntriesNeed(list, column);
  }
  return need;
}

std::string BarState(const QTreeView& list) {
  return QString("range 0..%1, columns %2 wide in a list %3 wide")
      .arg(list.horizontalScrollBar()->maximum())
      .arg(list.header()->length())
      .arg(list.viewport()->width())
      .toStdString();
}

class DialogPlacement : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), layout_check::RunDpi());
    ASSERT_TRUE(dir_.Run("convert -size 640x480 gradient:red-blue photo.jpg"
                         " && convert -size 20x10 xc:red xc:lime xc:blue pages.tif"
                         " && convert -size 30x20 xc:teal drawing.png"));
  }

  // Opens the dialog on Folder in its detailed view, in the names' order whatever order an
  // earlier dialog kept, and runs Check on it and its file list once the folder is listed.
  void CheckFileList(const ToolDir& folder, const std::function<void(QFileDialog&, QTreeView&)>& check) {
    const std::unique_ptr<TOpenRastekDialog> dialog = GetParam().make();
    dialog->SetInitialDir(folder / "");
    bool ran = false;
    RunScripted(*dialog, [&](QFileDialog& running) {
      ran = true;
      running.setViewMode(QFileDialog::Detail);
      WaitForListing(running, folder / "");
      auto* list = running.findChild<QTreeView*>("treeView");
      ASSERT_NE(list, nullptr);
      list->header()->setSortIndicator(0, Qt::AscendingOrder);
      QCoreApplication::processEvents();
      layout_check::SaveGrab(running, "listed-" + std::string(GetParam().name));
      check(running, *list);
    });
    EXPECT_TRUE(ran);
  }

  ToolDir dir_;
};

TEST_P(DialogPlacement, OpensWhollyOnTheScreenAndCentred) {
  const std::unique_ptr<TOpenRastekDialog> dialog = GetParam().make();
  dialog->SetInitialDir(dir_ / "");
  bool ran = false;
  RunScripted(*dialog, [&](QFileDialog& running) {
    ran = true;
    layout_check::SaveGrab(running, std::string("placed-") + GetParam().name);
    EXPECT_EQ(PlacementFaults(running), std::vector<std::string>{});
    for (const TPanel* area : {dialog->PicturePanel, dialog->InfoPanel}) {
      EXPECT_EQ(AreaFaults(running, *area->Widget()), std::vector<std::string>{});
    }
    // The screen has room for the dialog to widen until every file type's name shows whole.
    const auto* types = running.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    EXPECT_LE(layout_check::NeededSize(*types).width(), types->width());
  });
  EXPECT_TRUE(ran);
}

TEST_P(DialogPlacement, TheFileListShowsEveryColumnWhole) {
  CheckFileList(dir_, [&](QFileDialog& running, QTreeView& list) {
    Select(running, dir_ / "pages.tif");
    EXPECT_EQ(ColumnFaults(list), std::vector<std::string>{});
  });
}

// The columns fill the list to the pixel, with a vertical bar or without: no horizontal bar
// shows, where it would hide most of the last row shown, unless a column's entries need it.
TEST_P(DialogPlacement, TheFileListShowsAHorizontalBarOnlyForEntriesWiderThanTheList) {
  const struct {
    const char* name;
    const char* files;
    bool verticalBar, horizontalBar;
  } rows[] = {
      {"three files", "touch a.png b.tif c.txt", false, false},
      {"a folder that scrolls", "for i in $(seq 40); do touch picture$i.png picture$i.tif; done", true, false},
      {"names wider than the list",
       "for i in $(seq 40); do touch a_picture_with_a_name_wider_than_the_list_$i.png "
       "a_picture_with_a_name_wider_than_the_list_$i.tif; done",
       true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ToolDir folder;
    ASSERT_TRUE(folder.Run(row.files));
    CheckFileList(folder, [&](QFileDialog&, QTreeView& list) {
      EXPECT_EQ(list.verticalScrollBar()->isVisible(), row.verticalBar);
      EXPECT_EQ(list.horizontalScrollBar()->isVisible(), row.horizontalBar) << BarState(list);
      if (!row.horizontalBar) {
        EXPECT_EQ(ColumnFaults(list), std::vector<std::string>{});
      }
    });
  }
}

// A name that needs the very room the other columns leave it beside the vertical bar: the
// columns' entries fill the list to the pixel, and no horizontal bar shows. The other columns'
// titles are narrower than their entries, and only the sorted one shows an arrow.
TEST_P(DialogPlacement, TheFileListHoldsNamesThatFillItToThePixel) {
  ToolDir folder;
  // One time for every entry, so that the dates take one width.
  const std::string stamp = " && touch -d '2020-01-01 12:00:00' *";
  ASSERT_TRUE(folder.Run("for i in $(seq 10 40); do touch p$i.tif; done" + stamp));
  QString name;
  CheckFileList(folder, [&](QFileDialog&, QTreeView& list) {
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    // A name's entry takes its icon and margins beside its text, which it lays out to
    // fractions of a pixel and rounds up.
    const QFontMetricsF metrics(list.font());
    const auto textWidth = [&](const QString& text) { return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))); };
    const QModelIndex first = list.model()->index(0, 0, list.rootIndex());
    const int room = list.viewport()->width() - EntriesNeed(list) + EntriesNeed(list, 0);
    const int text = room - (list.sizeHintForIndex(first).width() - textWidth(first.data().toString()));
    for (int wide = 0; wide < 40 && name.isEmpty(); ++wide) {
      for (int middle = 0; middle < 8 && name.isEmpty(); ++middle) {
        for (int narrow = 0; narrow < 8 && name.isEmpty(); ++narrow) {
          const QString candidate = QString(wide, 'n') + QString(middle, 'r') + QString(narrow, 'i') + ".tif";
          if (textWidth(candidate) == text) name = candidate;
        }
      }
    }
  });
  ASSERT_FALSE(name.isEmpty()) << "no name fills the room";
  ASSERT_TRUE(folder.Run("touch " + name.toStdString() + stamp));

  CheckFileList(folder, [&](QFileDialog&, QTreeView& list) {
    ASSERT_TRUE(list.verticalScrollBar()->isVisible());
    ASSERT_EQ(EntriesNeed(list), list.viewport()->width()) << "the entries do not fill the list";
    EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << BarState(list);
    EXPECT_EQ(ColumnFaults(list), std::vector<std::string>{});
    // Sorted by another column, that column's title shows its arrow whole. The toolkit
    // keeps the order for the next dialog, which the names' order is left for.
    list.header()->setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_GE(list.columnWidth(1), list.header()->sectionSizeHint(1));
    list.header()->setSortIndicator(0, Qt::AscendingOrder);
  });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPlacement, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
