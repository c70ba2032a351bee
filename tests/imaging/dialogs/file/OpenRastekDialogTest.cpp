// The open dialog run modally: the test acts as the user from inside the running dialog's
// event loop, then reads what Execute returned.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/dialogs/file/DialogFilter.h"
#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/multi/RastekMView.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/support/ToolDir.h"

namespace {

// Copies the chosen files out in list order, so one comparison checks number, names and order
// together.
std::vector<std::string> FilesOf(const TOpenRastekDialog& dialog) {
  std::vector<std::string> files;
  for (std::int32_t i = 0; i < dialog.Files.Count(); ++i) files.push_back(dialog.Files.Strings(i));
  return files;
}

// Gives each test its own folder of images and a dialog that has not run yet. Tests set properties
// on the dialog first, then call RunScripted, and read the results after it returns.
class OpenRastekDialogTest : public ::testing::Test {
 protected:
  // A failed assertion here ends SetUp fatally, so gtest skips the test body instead of running it
  // without its images.
  void SetUp() override {
    // Independent tools make the fixtures: a JPEG, a 3-page TIFF (and its ".tiff" twin), a
    // truncated JPEG and a file of no image format.
    ASSERT_TRUE(dir_.Run("convert -size 300x200 xc:red photo.jpg && convert -size 40x30 xc:blue other.jpg"
                         " && convert -size 20x10 xc:red xc:lime xc:blue pages.tif && cp pages.tif pages.tiff"
                         " && head -c 100 photo.jpg > cut.jpg && echo 'no image here' > notes.jpg"));
    // Must be set before the dialog runs. Scripts then type bare names such as photo.jpg and get
    // back full paths in this folder.
    dialog_.SetInitialDir(dir_ / "");
  }

  // Declared before the dialog, so the dialog is destroyed first, while this member still exists.
  ToolDir dir_;
  TOpenRastekDialog dialog_{nullptr};
};

// The script moves the type list to its second entry before rejecting. FilterIndex still reads 3
// afterwards, so a choice made in the running dialog reaches the caller's fields only on
// confirmation.
TEST_F(OpenRastekDialogTest, CancelReturnsFalseAndKeepsTheFilterIndex) {
  dialog_.FilterIndex = 3;
  dialog_.FileName = "kept.jpg";
  const bool confirmed = RunScripted(dialog_, [](QFileDialog& running) {
    running.findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(1);
    running.reject();
  });
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(dialog_.FilterIndex, 3);
  EXPECT_EQ(dialog_.FileName, "kept.jpg");
  EXPECT_EQ(dialog_.Files.Count(), 0);
  // The window does not outlive Execute, so the handle is null again once the run is over.
  EXPECT_EQ(dialog_.Handle(), nullptr);
}

// Follows one file through a confirmed run: selected in the list, readable while the dialog is
// open, then returned in both FileName and Files.
TEST_F(OpenRastekDialogTest, OkReturnsTheChosenFile) {
  int shown = 0, closed = 0;
  dialog_.OnClose = [&](TObject*) { ++closed; };
  const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
    ++shown;
    Select(running, dir_ / "photo.jpg");
    // Asked before Confirm, so the answer has to come from the current selection and not from the
    // result of a finished run.
    EXPECT_EQ(dialog_.GetFileName(), dir_ / "photo.jpg");
    Confirm(running);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(dialog_.FileName, dir_ / "photo.jpg");
  EXPECT_EQ(FilesOf(dialog_), std::vector<std::string>{dir_ / "photo.jpg"});
  EXPECT_EQ(dialog_.GetFileName(), dir_ / "photo.jpg");
}

// Several names go into the name field each in its own quotes, the form QFileDialog splits into
// separate files. Files keeps the typed order and FileName holds the first of them.
TEST_F(OpenRastekDialogTest, MultipleSelectionReturnsEveryFile) {
  // The flag is added with |= so that the options already set stay in force.
  dialog_.Options |= OpenOptions(ofAllowMultiSelect);
  const bool confirmed = RunScripted(dialog_, [](QFileDialog& running) {
    TypeName(running, "\"photo.jpg\" \"other.jpg\"");
    Confirm(running);
  });
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(FilesOf(dialog_), (std::vector<std::string>{dir_ / "photo.jpg", dir_ / "other.jpg"}));
  EXPECT_EQ(dialog_.FileName, dir_ / "photo.jpg");
}

// Qt counts the type list from 0 and the dialog counts filters from 1, so combo index 2 must read
// back as filter 3, both while running and after OK. The handler count covers the whole run: it
// must be 1, so opening the dialog may not fire OnTypeChange itself.
TEST_F(OpenRastekDialogTest, TheChosenFilterIndexIsReadBack) {
  int typeChanges = 0;
  dialog_.OnTypeChange = [&](TObject*) { ++typeChanges; };
  const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
    // rfind with position 0 tests for a prefix: a pattern must already be set before the user
    // touches the type list.
    EXPECT_EQ(dialog_.CurrentFilterPattern.rfind("*.", 0), 0u);
    running.findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(2);
    EXPECT_EQ(dialog_.GetFilterIndex(), 3);
    TypeName(running, "photo.jpg");
    Confirm(running);
  });
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(typeChanges, 1);
  EXPECT_EQ(dialog_.FilterIndex, 3);
  EXPECT_EQ(dialog_.CurrentFilterPattern, RKFilterPattern(dialog_.Filter, 3));
}

// Takes one value below the range, one above it and a negative one. Each run must open on the
// first entry, and confirming writes 1 back in place of the value that was set.
TEST_F(OpenRastekDialogTest, FilterIndexOutsideTheEntriesCountsAsOne) {
  for (const std::int32_t index : {0, 99, -4}) {
    dialog_.FilterIndex = index;
    const bool confirmed = RunScripted(dialog_, [](QFileDialog& running) {
      EXPECT_EQ(running.findChild<QComboBox*>("fileTypeCombo")->currentIndex(), 0);
      TypeName(running, "photo.jpg");
      Confirm(running);
    });
    ASSERT_TRUE(confirmed) << index;
    EXPECT_EQ(dialog_.FilterIndex, 1) << index;
  }
}

TEST_F(OpenRastekDialogTest, CallersFilterReachesTheDialog) {
  dialog_.AutoSetFilter = false;
  dialog_.Filter = "Pictures (PIX)|*.pix;*.px|Everything|*";
  dialog_.FilterIndex = 2;
  RunScripted(dialog_, [](QFileDialog& running) {
    EXPECT_EQ(running.nameFilters(), (QStringList{"Pictures (PIX) (*.pix *.px)", "Everything (*)"}));
    // The type list names the filters without their patterns.
    EXPECT_EQ(running.selectedNameFilter(), "Everything");
  });
}

// The handler refuses the first request and allows the second, so one run covers both outcomes.
// FileName must already hold the full path when the handler is asked, while Files stays empty
// after a refusal.
TEST_F(OpenRastekDialogTest, CanCloseHandlerKeepsTheDialogOpen) {
  int asked = 0;
  std::string askedFor;
  dialog_.OnCanClose = [&](TObject*, bool& canClose) {
    ++asked;
    askedFor = dialog_.FileName;
    canClose = asked > 1;
  };
  const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
    TypeName(running, "photo.jpg");
    // Confirm invokes accept directly, so the handler has answered by the time it returns and the
    // next line can check that the dialog is still open.
    Confirm(running);
    EXPECT_TRUE(running.isVisible());
    EXPECT_EQ(dialog_.Files.Count(), 0);
    Confirm(running);
  });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(askedFor, dir_ / "photo.jpg");
}

// Snapshot of the preview controls after one selection. The values are copied because the next
// selection overwrites the controls.
struct PreviewState {
  std::string size, colours, format, amounts;
  bool previewEnabled = false, playEnabled = false, singleShown = false, multiShown = false, zoomEnabled = false;
  int selectionEvents = 0;
};

// The values are matched to PreviewState by position. Members of the same type lie next to each
// other, so a changed order on either side would still compile and quietly compare the wrong
// control.
PreviewState PreviewOf(const TOpenRastekDialog& dialog, int events) {
  return {dialog.PicLabel1->Caption(),   dialog.PicLabel2->Caption(),     dialog.InfoLabel1->Caption(),
          dialog.InfoLabel2->Caption(),  dialog.PreviewButton->Enabled(), dialog.PlayButton->Enabled(),
          dialog.RastekView->Visible(),  dialog.RastekMView->Visible(),   dialog.ZoomCombo->Enabled(),
          events};
}

// Adds a scripted run that walks through a list of files and returns one snapshot per file, in the
// order given.
class PreviewTest : public OpenRastekDialogTest {
 protected:
  // Selects the files one after the other and records the preview after each.
  std::vector<PreviewState> Preview(const std::vector<std::string>& names) {
    std::vector<PreviewState> states;
    // Counts across the whole run and is not reset between files: the third snapshot of a run with
    // one event per file carries 3.
    int events = 0;
    dialog_.OnSelectionChange = [&](TObject*) { ++events; };
    RunScripted(dialog_, [&](QFileDialog& running) {
      for (const std::string& name : names) {
        // No event loop pass lies between selecting and recording, so the preview has to be
        // complete when Select returns. A preview loaded later would be recorded with the values
        // from before.
        Select(running, dir_ / name);
        states.push_back(PreviewOf(dialog_, events));
      }
    });
    return states;
  }
};

// The labels must give the size stored in the file, 300 x 200, although the bitmap in the small
// view is narrower. Three samples of 8 bits make 24 bits, hence 2^24 = 16777216 colours.
TEST_F(PreviewTest, JpegShowsItsSizeBeforeDecodeScaling) {
  const std::vector<PreviewState> states = Preview({"photo.jpg"});
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].size, "300 x 200 pixel");
  EXPECT_EQ(states[0].colours, "16777216 Colors (24 bit)");
  EXPECT_FALSE(states[0].format.empty());
  EXPECT_EQ(states[0].amounts.rfind("File: ", 0), 0u);
  EXPECT_TRUE(states[0].previewEnabled);
  EXPECT_FALSE(states[0].playEnabled);
  EXPECT_TRUE(states[0].singleShown);
  EXPECT_TRUE(states[0].zoomEnabled);
  EXPECT_EQ(states[0].selectionEvents, 1);
  // Decoded at a scale that suits the small view.
  ASSERT_NE(dialog_.RastekView->GetRKBitmap(), nullptr);
  EXPECT_LT(dialog_.RastekView->GetRKBitmap()->Width, 300);
}

// Runs the same pages under both TIFF extensions, so the two must be treated alike. Several frames
// switch from the single view to the multi view and make the play button available.
TEST_F(PreviewTest, MultiPageTiffShowsItsFramesAndEnablesPlay) {
  const std::vector<PreviewState> states = Preview({"pages.tif", "pages.tiff"});
  ASSERT_EQ(states.size(), 2u);
  for (const PreviewState& state : states) {
    EXPECT_EQ(state.size, "20 x 10 pixel , 3 frames");
    EXPECT_TRUE(state.playEnabled);
    EXPECT_TRUE(state.multiShown);
    EXPECT_FALSE(state.singleShown);
    // The zoom is the single view's.
    EXPECT_FALSE(state.zoomEnabled);
  }
}

// Guards the smallest size: a width and height of 1 must not be taken for an empty view.
TEST_F(PreviewTest, AOnePixelImageIsAnImage) {
  ASSERT_TRUE(dir_.Run("convert -size 1x1 xc:lime dot.png"));
  const std::vector<PreviewState> states = Preview({"dot.png"});
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].size, "1 x 1 pixel");
  EXPECT_TRUE(states[0].previewEnabled);
  EXPECT_TRUE(states[0].singleShown);
  EXPECT_EQ(dialog_.RastekView->GetRKBitmap()->Width, 1);
}

// Cut in the middle of its data, a JPEG still decodes to a picture: a damaged one, shown as
// no preview rather than as a sound image.
TEST_F(PreviewTest, ATruncatedPictureIsNotShownAsSound) {
  // The fractal picture at high quality compresses poorly, so the file is mostly picture data and
  // a cut at half its length falls inside that data, not in the headers.
  ASSERT_TRUE(dir_.Run("convert -size 640x480 plasma:fractal -quality 95 whole.jpg"
                       " && head -c $(( $(stat -c %s whole.jpg) / 2 )) whole.jpg > half.jpg"));
  // The whole picture comes first, so the empty texts in the second state show that the damaged
  // file cleared what was displayed.
  const std::vector<PreviewState> states = Preview({"whole.jpg", "half.jpg"});
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].size, "640 x 480 pixel");
  EXPECT_EQ(states[1].size, "");
  EXPECT_EQ(states[1].format, "");
  EXPECT_EQ(states[1].amounts, "");
  EXPECT_FALSE(states[1].previewEnabled);
  EXPECT_FALSE(states[1].zoomEnabled);
}

// What a run showed goes with it: the next run opens with nothing selected and says so.
TEST_F(PreviewTest, AReopenedDialogStartsWithNothingShown) {
  ASSERT_EQ(Preview({"photo.jpg"})[0].size, "300 x 200 pixel");
  PreviewState reopened;
  // The script selects nothing and only takes a snapshot, so whatever it finds would be left over
  // from the run before.
  RunScripted(dialog_, [&](QFileDialog&) { reopened = PreviewOf(dialog_, 0); });
  EXPECT_EQ(reopened.size, "");
  EXPECT_EQ(reopened.colours, "");
  EXPECT_EQ(reopened.format, "");
  EXPECT_EQ(reopened.amounts, "");
  EXPECT_FALSE(reopened.previewEnabled);
  EXPECT_FALSE(reopened.zoomEnabled);
  EXPECT_TRUE(dialog_.RastekView->GetIsEmpty());
}

// A sound picture precedes each bad file, so empty labels can only come from clearing. The event
// count is the position plus one: 2 for cut.jpg at index 1 and 4 for notes.jpg at index 3.
TEST_F(PreviewTest, BadFilesClearTheAreaAndStillFireTheEvent) {
  const std::vector<PreviewState> states = Preview({"photo.jpg", "cut.jpg", "photo.jpg", "notes.jpg"});
  ASSERT_EQ(states.size(), 4u);
  for (const int bad : {1, 3}) {
    EXPECT_EQ(states[bad].size, "") << bad;
    EXPECT_EQ(states[bad].format, "") << bad;
    EXPECT_EQ(states[bad].amounts, "") << bad;
    EXPECT_FALSE(states[bad].previewEnabled) << bad;
    EXPECT_FALSE(states[bad].playEnabled) << bad;
    EXPECT_EQ(states[bad].selectionEvents, bad + 1) << bad;
  }
  EXPECT_TRUE(dialog_.RastekView->GetIsEmpty());
}

// Five selections in one run: photo, other, the deleted photo, other again, then the folder. The
// snapshots follow the third and the fifth, which gives the event counts 3 and 5.
TEST_F(PreviewTest, MissingFileAndFolderClearTheArea) {
  std::filesystem::create_directory(dir_ / "sub");
  std::vector<PreviewState> states;
  int events = 0;
  dialog_.OnSelectionChange = [&](TObject*) { ++events; };
  RunScripted(dialog_, [&](QFileDialog& running) {
    Select(running, dir_ / "photo.jpg");
    // Gone after the dialog listed it.
    std::filesystem::remove(dir_ / "photo.jpg");
    // Moves the selection away first. Setting the current index to the one already current signals
    // no change, so the missing file would not be looked at again.
    Select(running, dir_ / "other.jpg");
    Select(running, dir_ / "photo.jpg");
    states.push_back(PreviewOf(dialog_, events));
    Select(running, dir_ / "other.jpg");
    Select(running, dir_ / "sub");
    states.push_back(PreviewOf(dialog_, events));
  });
  ASSERT_EQ(states.size(), 2u);
  for (const PreviewState& state : states) {
    EXPECT_EQ(state.size, "");
    EXPECT_FALSE(state.previewEnabled);
  }
  EXPECT_EQ(states[0].selectionEvents, 3);
  EXPECT_EQ(states[1].selectionEvents, 5);
}

// With the box unchecked the file's size is still read for the labels, but no picture is put into
// the view.
TEST_F(PreviewTest, UncheckedPreviewFillsOnlyTheLabels) {
  dialog_.PreviewCheck->SetChecked(false);
  const std::vector<PreviewState> states = Preview({"photo.jpg"});
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].size, "300 x 200 pixel");
  EXPECT_TRUE(dialog_.RastekView->GetIsEmpty());
}

// Handles a second modal window opened from within the running file dialog, where the click on the
// preview button does not return until that window closes.
class PreviewWindowTest : public OpenRastekDialogTest {
 protected:
  // Selects the file, presses the preview button and records the enlarged preview's client
  // size, then presses Esc in it; empty when no window opened.
  QSize Enlarge(const std::string& name) {
    // Stays at its default unless the timer finds an enlarged preview, which is how callers see
    // that none opened.
    QSize size;
    RunScripted(dialog_, [&](QFileDialog& running) {
      Select(running, dir_ / name);
      // Fires inside the enlarged preview's loop; gone with this scope when none opened.
      QTimer inPreview;
      inPreview.setSingleShot(true);
      QObject::connect(&inPreview, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        // Without an enlarged preview the active modal window is the file dialog itself. Going on
        // would record its size and send it the Esc key.
        if (!window || window == &running) return;
        size = window->size();
        QTest::keyClick(window, Qt::Key_Escape);
      });
      // Has to start before the click: the click blocks while the preview is open, and only this
      // timer can then close it.
      inPreview.start(0);
      dialog_.PreviewButton->Click();
      // Esc must close the enlarged preview alone and leave the file dialog running as the modal
      // window.
      EXPECT_EQ(QApplication::activeModalWidget(), &running);
    });
    return size;
  }
};

// A 50 x 50 image is smaller than the least window size, so the window becomes 100 x 100. The 300
// x 200 photo is above it in both directions and keeps its own size.
TEST_F(PreviewWindowTest, SmallImageOpensAWindowOfTheLeastSize) {
  ASSERT_TRUE(dir_.Run("convert -size 50x50 xc:green small.png"));
  EXPECT_EQ(Enlarge("small.png"), QSize(100, 100));
  EXPECT_EQ(Enlarge("photo.jpg"), QSize(300, 200));
}

// The small view holds this one decoded at half its size; enlarged, it is whole.
TEST_F(PreviewWindowTest, AnEnlargedJpegIsTheWholeImage) {
  ASSERT_TRUE(dir_.Run("convert -size 640x480 xc:navy big.jpg"));
  EXPECT_EQ(Enlarge("big.jpg"), QSize(640, 480));
  // Enlarging leaves the reduced bitmap in the small view; the full image does not replace it.
  EXPECT_LT(dialog_.RastekView->GetRKBitmap()->Width, 640);
}

// A file that is no image leaves nothing to enlarge, so the size keeps the default of QSize, which
// differs from any real window size.
TEST_F(PreviewWindowTest, NothingShownOpensNothing) { EXPECT_EQ(Enlarge("notes.jpg"), QSize()); }

// Covers the conditions one at a time: the help message without a context, another message with
// one, then both together. Only the last is consumed, and it hands the context number 12 to the
// application's OnHelp.
TEST(RKCommonDialogTest, HelpIsConsumedOnlyWithAHelpContext) {
  int argc = 1;
  char arg0[] = "dialog_tests";
  char* argv[] = {arg0, nullptr};
  TApplication app(argc, argv);
  int opened = 0;
  app.OnHelp = [&](int context) {
    opened = context;
    return true;
  };
  TOpenRastekDialog dialog(nullptr);
  TMessage help{DialogHelpMessage, 0, 0, 0};
  TMessage other{WM_APP + 1, 0, 0, 0};
  EXPECT_FALSE(dialog.MessageHook(help));
  EXPECT_EQ(opened, 0);
  dialog.HelpContext = 12;
  EXPECT_FALSE(dialog.MessageHook(other));
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(dialog.MessageHook(help));
  EXPECT_EQ(opened, 12);
}

// Without a running window the file name and filter index are answered from the fields the caller
// set, and the area of the standard controls is empty.
TEST(RKCommonDialogTest, ClosedDialogLeavesMessagesAlone) {
  TOpenRastekDialog dialog(nullptr);
  // The 77 is a marker in Result: a handler that wrote any other answer into the message would
  // change it.
  TMessage message{WM_APP + 1, 1, 2, 77};
  dialog.DefaultHandler(message);
  EXPECT_EQ(message.Result, 77);
  EXPECT_EQ(dialog.GetStaticRect().Width(), 0);
  EXPECT_EQ(dialog.GetStaticRect().Height(), 0);
  dialog.FileName = "/p/x.jpg";
  EXPECT_EQ(dialog.GetFileName(), "/p/x.jpg");
  EXPECT_EQ(dialog.GetFileName2(), "/p/x.jpg");
  dialog.FilterIndex = 4;
  EXPECT_EQ(dialog.GetFilterIndex(), 4);
}

// Layout can only be measured while the dialog runs, so the checks sit inside the script. The
// second run then shows that the same panels can be placed in a new window.
TEST_F(OpenRastekDialogTest, AreasSitBesideAndBelowTheStandardControls) {
  RunScripted(dialog_, [&](QFileDialog& running) {
    const TRect standard = dialog_.GetStaticRect();
    EXPECT_GT(standard.Width(), 0);
    EXPECT_GT(standard.Height(), 0);
    // Each panel's corner is mapped into the dialog's coordinates, since a widget's own position
    // is relative to its parent and could not be compared with the standard area.
    const QPoint picture = dialog_.PicturePanel->Widget()->mapTo(&running, QPoint(0, 0));
    const QPoint info = dialog_.InfoPanel->Widget()->mapTo(&running, QPoint(0, 0));
    EXPECT_GE(picture.x(), standard.Right);
    EXPECT_GE(info.y(), standard.Bottom);
    EXPECT_TRUE(dialog_.PreviewCheck->Widget()->isVisible());
    EXPECT_EQ(dialog_.ZoomCombo->Count(), 11);
    EXPECT_EQ(dialog_.ZoomCombo->Item(dialog_.ZoomCombo->ItemIndex()), "Fit");
  });
  // The panels outlive the dialog window and serve the next run.
  EXPECT_NE(dialog_.PicturePanel->Widget(), nullptr);
  EXPECT_TRUE(RunScripted(dialog_, [](QFileDialog& running) {
    TypeName(running, "photo.jpg");
    Confirm(running);
  }));
}

// The flag is set before the run. The checks are made while the dialog is open, because isVisible
// is false for any widget whose window is not shown.
TEST_F(OpenRastekDialogTest, WithoutTheExtendedAreaThePictureLabelsHide) {
  dialog_.ExtendedDialog = false;
  RunScripted(dialog_, [&](QFileDialog&) {
    EXPECT_FALSE(dialog_.PicLabel1->Visible());
    EXPECT_FALSE(dialog_.ZoomCombo->Visible());
    EXPECT_FALSE(dialog_.InfoPanel->Widget()->isVisible());
  });
}

}  // namespace
