// The save dialog run modally: the extension that follows the file type, the prompt before
// an existing file is replaced, and the parameters that Cancel takes back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/file/DialogFilter.h"
#include "imaging/dialogs/file/SaveRastekDialog.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/views/bundle/Rastek.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/imaging/dialogs/file/DialogScript.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/ToolDir.h"

namespace {

// The first entry (from 1) of Filter whose pattern list starts with Pattern; 0 for none.
int EntryOf(const AnsiString& Filter, const std::string& Pattern) {
  // Entries count from 1, the way FilterIndex is set from them, so 0 is free to mean no match. The
  // added ";" makes the first pattern match whole: "*.jp" does not find an entry that starts with
  // "*.jpg".
  for (int i = 1; i <= RKFilterCount(Filter); ++i) {
    const AnsiString patterns = RKFilterPattern(Filter, i);
    if (patterns == Pattern || patterns.rfind(Pattern + ";", 0) == 0) return i;
  }
  return 0;
}

// Answers the next message box with Button and tells what it asked.
void AnswerNextPrompt(QMessageBox::StandardButton Button, std::string& Asked) {
  // The caller is blocked while the box is open, so the answer is queued beforehand and runs from
  // the box's own event loop. Asked is held by reference and must outlive the timer.
  QTimer::singleShot(0, [Button, &Asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no box open, Asked stays empty, and the test's search for the file name in it fails.
    if (!box) return;
    Asked = box->text().toStdString();
    box->button(Button)->click();
  });
}

class SaveRastekDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here is fatal, so the test body does not run without its picture.
    ASSERT_TRUE(dir_.Run("convert -size 30x20 xc:red photo.jpg"));
    dialog_.SetInitialDir(dir_ / "");
    dialog_.ExtraFilter = "All files|*.*";
  }
  // ExtraFilter goes in as well, so the entry that SetUp adds is counted.
  int Entry(const std::string& Patterns) const { return EntryOf(RKBuildStrFilter(true, dialog_.ExtraFilter), Patterns); }

  ToolDir dir_;
  TSaveRastekDialog dialog_{nullptr};
};

// The areas the dialog adds fit the window at its default size: Advanced shows whole within
// it; with neither preview nor Advanced no area is left empty beside or below the list.
TEST_F(SaveRastekDialogTest, TheAddedAreasFitTheDefaultSize) {
  const struct {
    TRKSaveDlgOpt options;
    bool advanced;
  } cases[] = {{SaveDlgOptions(sdShowPreview) | SaveDlgOptions(sdShowAdvanced), true},
               {SaveDlgOptions(sdShowAdvanced), true},
               {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.options));
    dialog_.ExOptions = c.options;
    RunScripted(dialog_, [&](QFileDialog& running) {
      QWidget* advanced = dialog_.AdvancedButton->Widget();
      EXPECT_EQ(advanced->isVisible(), c.advanced);
      // Nothing it lies in cuts any of it away.
      if (c.advanced) {
        EXPECT_EQ(advanced->visibleRegion(), QRegion(advanced->rect()));
      }
      const TRect standard = dialog_.GetStaticRect();
      if (c.options == 0) {
        // Both edges must meet the window's exactly; a strip one pixel wide already fails.
        EXPECT_EQ(standard.Right, running.width());
        EXPECT_EQ(standard.Bottom, running.height());
      }
    });
  }
}

TEST_F(SaveRastekDialogTest, ABareNameGetsTheTypesExtension) {
  // Only a name without an extension gains one: "shot.tif" stays as typed under "*.png", and "*.*"
  // has no extension to give to "notes".
  const struct {
    const char* typed;
    const char* patterns;
    const char* chosen;
  } cases[] = {
      {"shot", "*.jpg", "shot.jpg"},
      {"shot", "*.png", "shot.png"},
      {"shot.tif", "*.png", "shot.tif"},
      {"notes", "*.*", "notes"},
  };
  for (const auto& c : cases) {
    dialog_.FilterIndex = Entry(c.patterns);
    // A 0 from Entry would mean that the type is not in the list, and the run would then test some
    // other type.
    ASSERT_GT(dialog_.FilterIndex, 0) << c.patterns;
    const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
      TypeName(running, c.typed);
      Confirm(running);
    });
    EXPECT_TRUE(confirmed) << c.typed;
    EXPECT_EQ(dialog_.FileName, dir_ / c.chosen) << c.typed << " " << c.patterns;
  }
}

TEST_F(SaveRastekDialogTest, ATypeChangeRenamesOnlyTheLastExtension) {
  const struct {
    const char* typed;
    const char* patterns;
    const char* renamed;
  } cases[] = {
      {"pic.jpg", "*.png", "pic.png"},
      {"my.pic.jpg", "*.png", "my.pic.png"},
      {"pic", "*.tif", "pic.tif"},
      {"pic.jpg", "*.*", "pic.jpg"},
      {"", "*.png", ""},
  };
  dialog_.FilterIndex = Entry("*.jpg");
  int typeChanges = 0;
  dialog_.OnTypeChange = [&](TObject*) { ++typeChanges; };
  RunScripted(dialog_, [&](QFileDialog& running) {
    for (const auto& c : cases) {
      TypeName(running, c.typed);
      // Going back to JPEG first makes the next choice a real change in each row. Without it the
      // second row would choose "*.png" while PNG was still chosen from the first.
      ChooseType(running, Entry("*.jpg"));
      ChooseType(running, Entry(c.patterns));
      EXPECT_EQ(TypedName(running).toStdString(), c.renamed) << c.typed << " " << c.patterns;
    }
  });
  // Each of the five rows leaves JPEG for another type, which makes five changes. The returns to
  // JPEG in the later rows may add up to four more, hence a lower bound.
  EXPECT_GE(typeChanges, 5);
}

TEST_F(SaveRastekDialogTest, AnExistingFileIsReplacedOnlyWhenThePromptAgrees) {
  // The test never sets this option, so the prompts below rest on its being on by default.
  EXPECT_TRUE(HasOption(dialog_.Options, ofOverwritePrompt));
  const std::string before = ReadFile(dir_ / "photo.jpg");
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    dialog_.FilterIndex = Entry("*.jpg");
    dialog_.FileName.clear();
    std::string asked;
    const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
      // The extension goes on before the file is looked for.
      TypeName(running, "photo");
      // Must come before Confirm, which brings up the prompt.
      AnswerNextPrompt(answer, asked);
      Confirm(running);
    });
    EXPECT_NE(asked.find("photo.jpg"), std::string::npos) << asked;
    EXPECT_EQ(confirmed, answer == QMessageBox::Yes);
    EXPECT_EQ(dialog_.FileName, answer == QMessageBox::Yes ? dir_ / "photo.jpg" : "");
  }
  // The dialog only chooses a name; even after Yes the file keeps its bytes.
  EXPECT_EQ(ReadFile(dir_ / "photo.jpg"), before);
}

class SaveParamsTest : public SaveRastekDialogTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that call only, so the lines below still run,
    // though the test body is then skipped.
    SaveRastekDialogTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      const std::int32_t index = window_.view->AppendImage();
      TRKBitmap picture;
      SolidRaster(picture, 10, 10, 0x0000C0);
      window_.view->SetRKBitmap(index, &picture);
    }
    mio_.SetAttachedMView(window_.view);
    for (int i = 0; i < 3; ++i) {
      // The values differ by frame, so restoring one frame's parameters to all of them would show:
      // 70, 71, 72 must come back, not 70 three times.
      mio_.GetParams(i)->JPEG_Quality = 70 + i;
      mio_.GetParams(i)->DpiX = 100 + i;
    }
    // Stands in for the Advanced dialog: a new quality for every frame, a new resolution
    // for the first.
    mio_.OnDoPreviews = [](TObject* Sender, std::int32_t Index, bool& Handled) {
      auto* mio = static_cast<TRastekMIO*>(Sender);
      // Writes only the frame at Index. The test of extensions below counts one call for each
      // click that opens, so the 40 expected in the other two frames has to reach them outside
      // this handler.
      mio->GetParams(Index)->JPEG_Quality = 40;
      mio->GetParams(Index)->DpiX = 1;
      Handled = true;
    };
    dialog_.SetAttachedRastekIO(&mio_);
  }
  std::vector<std::int32_t> Qualities() const {
    return {mio_.GetParams(0)->JPEG_Quality, mio_.GetParams(1)->JPEG_Quality, mio_.GetParams(2)->JPEG_Quality};
  }

  // Declared before mio_ and so destroyed after it: the view outlasts the component attached to
  // it.
  MViewWindow window_;
  TRastekMIO mio_{nullptr};
};

TEST_F(SaveParamsTest, CancelTakesBackWhatAdvancedChangedInEveryFrame) {
  // Cancel has to come first. A confirmed run leaves 40 in the frames, and the cancelled one
  // expects to find 70, 71, 72 again.
  for (const bool confirm : {false, true}) {
    const bool confirmed = RunScripted(dialog_, [&](QFileDialog& running) {
      TypeName(running, "anim.jpg");
      dialog_.AdvancedButton->Click();
      // The changes are in the component while the dialog is still open, so Cancel has to restore
      // the old values, not just drop new ones.
      EXPECT_EQ(Qualities(), (std::vector<std::int32_t>{40, 40, 40}));
      if (confirm) Confirm(running);
    });
    EXPECT_EQ(confirmed, confirm);
    if (confirm) {
      EXPECT_EQ(Qualities(), (std::vector<std::int32_t>{40, 40, 40}));
      EXPECT_EQ(mio_.GetParams(0)->DpiX, 1);
    } else {
      EXPECT_EQ(Qualities(), (std::vector<std::int32_t>{70, 71, 72}));
      EXPECT_EQ(mio_.GetParams(0)->DpiX, 100);
    }
  }
}

TEST_F(SaveParamsTest, AdvancedOpensOnlyForAnExtensionWithAPage) {
  int opened = 0;
  mio_.OnDoPreviews = [&](TObject*, std::int32_t, bool& Handled) {
    ++opened;
    Handled = true;
  };
  RunScripted(dialog_, [&](QFileDialog& running) {
    // Two of the three open: ".targa" and ".TIF", whose capitals do not matter, while ".xyz" has
    // no page.
    for (const char* name : {"a.targa", "a.xyz", "a.TIF"}) {
      TypeName(running, name);
      dialog_.AdvancedButton->Click();
    }
  });
  EXPECT_EQ(opened, 2);
  // The leading dot is optional and case is ignored; an extension without a page gives 0.
  EXPECT_EQ(PreviewPagesOfExtension(".targa"), ppTGA);
  EXPECT_EQ(PreviewPagesOfExtension("JPE"), ppJPEG);
  EXPECT_EQ(PreviewPagesOfExtension("avi"), 0u);
}

// Runs the next file dialog that opens: types Name and saves, or cancels when Name is empty.
void AnswerNextFileDialog(const QString& Name, int& Shown) {
  // Name is copied because the caller's temporary string is gone when the timer fires; Shown is a
  // reference and must still be alive then.
  QTimer::singleShot(0, [Name, &Shown] {
    auto* running = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!running) return;
    // Counted before the choice below, so cancelled dialogs count too.
    ++Shown;
    if (Name.isEmpty()) {
      running->reject();
      return;
    }
    TypeName(*running, Name);
    Confirm(*running);
  });
}

TEST_F(SaveParamsTest, ComponentsRunTheDialogsAndReturnTheChosenName) {
  TRastekIO io(nullptr);
  const int jpeg = Entry("*.jpg");
  int shown = 0;
  // Each answer is queued before the call it serves, since that call returns only once its dialog
  // has closed.
  AnswerNextFileDialog("shot", shown);
  EXPECT_EQ(io.ExecuteSaveDialog(dir_ / "", "", false, jpeg, ""), dir_ / "shot.jpg");
  AnswerNextFileDialog("", shown);
  EXPECT_EQ(io.ExecuteSaveDialog(dir_ / "", "", false, jpeg, ""), "");
  AnswerNextFileDialog("photo.jpg", shown);
  EXPECT_EQ(mio_.ExecuteOpenDialog(dir_ / "", "", false, 1, ""), dir_ / "photo.jpg");
  EXPECT_EQ(shown, 3);
  // The all-in-one view hands both on to its own I/O component.
  auto bundle = std::make_unique<TRastek>(nullptr);
  AnswerNextFileDialog("photo.jpg", shown);
  EXPECT_EQ(bundle->ExecuteOpenDialog(dir_ / "", "", false, 1, ""), dir_ / "photo.jpg");
  AnswerNextFileDialog("", shown);
  EXPECT_EQ(bundle->ExecuteSaveDialog(dir_ / "", "", false, jpeg, ""), "");
  EXPECT_EQ(shown, 5);

  // Without frames there is nothing to save: no dialog at all.
  TRastekMIO empty(nullptr);
  // If a dialog did open, this would cancel and count it instead of leaving the test waiting.
  AnswerNextFileDialog("", shown);
  EXPECT_EQ(empty.ExecuteSaveDialog(dir_ / "", "x.gif", false, 1, ""), "");
  // Runs the answer still queued while shown exists. It finds no file dialog and leaves the count
  // at 5.
  QApplication::processEvents();
  EXPECT_EQ(shown, 5);
}

}  // namespace
