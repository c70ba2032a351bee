// Scanning through the I/O component, against SANE's test device.

#include <gtest/gtest.h>

#include <tuple>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/scan/ScanConditions.h"
#include "tests/imaging/io/scan/SanePageCut.h"
#include "tests/imaging/io/scan/SaneTestDevice.h"
#include "tests/imaging/views/ViewFixture.h"

namespace {

// Ties a component to the test backend, set up with a select descriptor and non-blocking reads so
// that a session can run from the message loop.
class RastekIOAcquire : public ViewFixture {
 protected:
  RastekIOAcquire() : device("select-fd true\nnon-blocking true") {}

  // Colour, from the feeder.
  void Settings() {
    AskForTestArea(*io->TWainParams, TWPT_RGB);
    io->TWainParams->SetFeederEnabled(true);
  }
  // The session ends itself by clearing TwainSession while messages are handled; nothing else ends
  // this loop.
  void RunUntilSessionEnds() {
    while (io->TwainSession) app.HandleMessage();
  }

  // Declared before io, so the configuration folder is in place before the component exists.
  SaneTestDevice device;
  TRastekIO* io = new TRastekIO(form);
};

TEST_F(RastekIOAcquire, AcquireScansOneImageIntoTheRaster) {
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  // A failed scanimage run gives an empty image, and comparing with that would prove nothing about
  // our scan.
  ASSERT_GT(truth.width, 0) << device.Log();
  Settings();
  int finishes = 0;
  io->OnFinishWork = [&](TObject*) { ++finishes; };
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->Acquire());
  EXPECT_TRUE(image_tools::SamePixels(*view->GetRKBitmap(), truth));
  EXPECT_EQ(view->DPIX, 50);
  EXPECT_EQ(io->TWainParams->LastError, 0);
  EXPECT_FALSE(io->Aborting);
  EXPECT_EQ(finishes, 1);
}

TEST_F(RastekIOAcquire, ANonModalSessionReplacesTheViewsImagePageByPage) {
  const image_tools::RgbaImage truth = device.ScanImage("test:0", "--mode Color" + kScanimageArea);
  Settings();
  // A size no page has, so an image that was not replaced shows.
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  int pages = 0;
  io->OnAcquireBitmap = [&](TObject*, TRKBitmap&, bool&) { ++pages; };
  ASSERT_TRUE(io->AcquireOpen());
  // The refused call must also leave the running session alone: the page count below still has to
  // come out right.
  EXPECT_FALSE(io->AcquireOpen()) << "one session at a time";
  RunUntilSessionEnds();
  // The test backend's feeder runs empty after ten pages.
  EXPECT_EQ(pages, 10);
  // The view keeps the last page; the backend draws the same picture on each, so one truth serves
  // for all.
  EXPECT_TRUE(image_tools::SamePixels(*view->GetRKBitmap(), truth));
  EXPECT_EQ(io->IOParams->Height, truth.height);
}

TEST_F(RastekIOAcquire, AHandlerThatTakesThePagesKeepsThemOutOfTheImage) {
  Settings();
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  // Setting Handled claims the page for the handler, and the view's 4 x 4 image must then stay.
  io->OnAcquireBitmap = [&](TObject*, TRKBitmap&, bool& Handled) { Handled = true; };
  ASSERT_TRUE(io->AcquireOpen());
  RunUntilSessionEnds();
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
  EXPECT_EQ(view->GetRKBitmap()->Height, 4);
}

TEST_F(RastekIOAcquire, AcquireWhileASessionIsOpenAcquiresNothing) {
  // The large page keeps the session busy, so it is still open when Acquire is tried.
  AskForLargeArea(*io->TWainParams);
  SetImage(4, 4);
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->AcquireOpen());
  EXPECT_FALSE(io->Acquire());
  EXPECT_EQ(view->GetRKBitmap()->Width, 4);
  io->AcquireClose();
  EXPECT_EQ(io->TwainSession, nullptr);
  // Closing must unload the library as well as end the session, even with a page half read.
  EXPECT_FALSE(io->TWainParams->SharedState.Loaded);
}

TEST_F(RastekIOAcquire, AcquireOpenWithoutAViewStartsNothing) {
  EXPECT_FALSE(io->AcquireOpen());
  EXPECT_EQ(io->TwainSession, nullptr);
  EXPECT_FALSE(io->TWainParams->SharedState.Loaded);
}

// The choice ends here without a source being picked. Sources count from 0, so test:1, the second
// of the two configured devices, is index 1.
TEST_F(RastekIOAcquire, ACancelledSourceChoiceKeepsTheSelection) {
  ASSERT_TRUE(io->TWainParams->SelectSourceByName("test:1"));
  EXPECT_FALSE(io->SelectAcquireSource());
  EXPECT_EQ(io->TWainParams->GetSelectedSource(), 1);
}

TEST_F(RastekIOAcquire, FreeingTheComponentEndsItsSession) {
  AskForLargeArea(*io->TWainParams);
  io->SetAttachedRastek(view);
  ASSERT_TRUE(io->AcquireOpen());
  delete io;
  io = nullptr;
  // Handles what is still queued after the component is gone: a message that reached the freed
  // session would show here.
  app.ProcessMessages();
}

// Scans that must not change the view's image, of colour pages of 20 x 30 mm at 50 dpi.
class RastekIOScanOutcome : public RastekIOAcquire {
 protected:
  void SetUp() override {
    // The answer is worked out once per process, with the configuration the device member has
    // already written.
    if (!SaneTestDevice::Installed()) GTEST_SKIP() << "SANE's test backend is not installed";
  }
  void ScanSettings(const std::string& Conf, bool File) {
    // Replaces the lines the fixture's constructor wrote. This has to come before Acquire, as the
    // backend reads them when the library is initialised.
    device.Configure(Conf);
    AskForTestArea(*io->TWainParams, TWPT_RGB);
    io->TWainParams->SetFileTransfer(File);
  }
  // A known image in the view, and a copy of it to compare with.
  void PreloadImage() {
    // 6 x 5 differs from the scanned page's size, so even a blank page put in the view would be
    // noticed.
    SetImage(6, 5);
    io->SetAttachedRastek(view);
    before.Assign(view->GetRKBitmap());
  }
  void ExpectTheImageAsItWas() {
    EXPECT_TRUE(image_tools::SamePixels(*view->GetRKBitmap(), before));
    // The parameters start at 0 and must not take on the size of a page that failed.
    EXPECT_EQ(io->IOParams->Width, 0);
    EXPECT_EQ(io->IOParams->Height, 0);
  }

  TRKBitmap before;
};

// 59 rows of 117 bytes.
constexpr std::int64_t kRowBytes = 117;

// One way for a page to fail, with the error code and text the component must report for it.
struct FailedScanCase {
  const char* name;
  // Lines of the test device's configuration.
  const char* conf;
  // The rows after which the device's data end; -1: where the device ends them.
  std::int64_t rowsBeforeTheEnd;
  std::int32_t condition;
  // LastErrorText; null: the condition's own text.
  const char* reason;
};

// googletest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const FailedScanCase& Case, std::ostream* Out) { *Out << Case.name; }

class RastekIOFailedScan : public RastekIOScanOutcome,
                           public ::testing::WithParamInterface<std::tuple<FailedScanCase, bool>> {
 protected:
  // The cut is a global of the test program; left set, it would shorten the pages of later tests.
  ~RastekIOFailedScan() override { CutPagesAfter(-1); }
};

TEST_P(RastekIOFailedScan, FailsWithItsReasonAndLeavesTheImageAsItWas) {
  const auto& [c, file] = GetParam();
  ScanSettings(c.conf, file);
  // Ten rows are 10 * 117 = 1170 bytes. The backend gives at most 200 a read, so the cut falls
  // inside a read, after five full ones and 170 bytes.
  CutPagesAfter(c.rowsBeforeTheEnd < 0 ? -1 : c.rowsBeforeTheEnd * kRowBytes);
  PreloadImage();
  EXPECT_FALSE(io->Acquire());
  EXPECT_EQ(io->TWainParams->LastError, c.condition);
  // Without a reason of its own, a failure must carry the general text of its condition.
  EXPECT_EQ(io->TWainParams->LastErrorText, c.reason ? c.reason : RKTW_ConditionText(c.condition));
  ExpectTheImageAsItWas();
}

// Each failure runs twice, in memory and through a file, because both ways of transfer must report
// it alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, RastekIOFailedScan,
    ::testing::Combine(
        ::testing::Values(
            FailedScanCase{"Jammed", "read-status-code \"SANE_STATUS_JAMMED\"", -1, TWCC_PAPERJAM, nullptr},
            FailedScanCase{"OutOfMemory", "read-status-code \"SANE_STATUS_NO_MEM\"", -1, TWCC_LOWMEMORY, nullptr},
            FailedScanCase{"EndsAtOnce", "read-status-code \"SANE_STATUS_EOF\"", -1, TWCC_BUMMER,
                           "The page ended after 0 of its 59 rows."},
            FailedScanCase{"EndsAfterTenRows", "read-limit true\nread-limit-size 200", 10, TWCC_BUMMER,
                           "The page ended after 10 of its 59 rows."},
            FailedScanCase{"OpenLengthEndsAtOnce", "hand-scanner true\nread-status-code \"SANE_STATUS_EOF\"", -1,
                           TWCC_BUMMER, "The page ended before its first row."},
            FailedScanCase{"ThreePasses", "three-pass true", -1, TWCC_BADVALUE,
                           "The device sends its colours in separate passes, which cannot be scanned."}),
        ::testing::Bool()),
    [](const auto& info) {
      // Gives names such as JammedThroughAFile, which are unique as googletest requires.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ThroughAFile" : "InMemory");
    });

class RastekIOCancelledScan : public RastekIOScanOutcome,
                              public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Small reads: the page arrives a row or two at a time.
TEST_P(RastekIOCancelledScan, StopsAtTheNextReadAndLeavesTheImageAsItWas) {
  const auto [file, openLength] = GetParam();
  // 200 bytes are about 1.7 rows of 117, so the page takes many reads and the cancellation comes
  // well before its end. The hand scanner does not tell its page length beforehand.
  ScanSettings(std::string("read-limit true\nread-limit-size 200") + (openLength ? "\nhand-scanner true" : ""), file);
  PreloadImage();
  int reports = 0;
  io->OnProgress = [&](TObject*, std::int32_t) {
    // Only the third report sets the flag. A scan that ignored it would go on reporting strips,
    // and the count below would exceed 4.
    if (++reports == 3) io->Aborting = true;
  };
  EXPECT_FALSE(io->Acquire());
  EXPECT_TRUE(io->Aborting);
  // Three strips, then only the finish-work step's report.
  EXPECT_EQ(reports, 4);
  // Cancelling is not a failure: Acquire returns false, yet no error is recorded.
  EXPECT_EQ(io->TWainParams->LastError, 0);
  ExpectTheImageAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Modes, RastekIOCancelledScan, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           // The first flag is the file transfer and the second the open length,
                           // in the order the test unpacks them, for example
                           // ThroughAFileOfOpenLength.
                           return std::string(std::get<0>(info.param) ? "ThroughAFile" : "InMemory") +
                                  (std::get<1>(info.param) ? "OfOpenLength" : "OfKnownLength");
                         });

}  // namespace
