// The load and save frame of the I/O component, with a host format from the registry in
// place of a real reader: the order of its events on success and on failure, what a save
// hands the writer, alpha masks, and resolution correction.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/model/support/FreeMemory.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/imaging/io/component/HostFormat.h"
#include "tests/support/PeakMemory.h"

namespace {

class IOFrame : public HostFormatTest {
 protected:
  IOFrame() {
    io.OnProgress = [this](TObject*, std::int32_t Percent) { events.push_back("progress " + std::to_string(Percent)); };
    io.OnFinishWork = [this](TObject*) { events.push_back("finish"); };
  }


  RegistryIO io{nullptr};
  std::vector<std::string> events;
};

TEST_F(IOFrame, ASuccessfulLoadReportsItsProgressThenOneFinish) {
  TMemoryStream s;
  PutBytes(s, HostFile(5, 3, rk24RGB, 7));
  io.LoadFromStreamType(s, kHostFileType);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 50", "progress 100", "finish"}));
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.GetRKBitmap()->Width, 5);
  EXPECT_EQ(io.IOParams->FileType, kHostFileType);
  EXPECT_EQ(io.IOParams->FileName, "");
}

TEST_F(IOFrame, AFailedLoadSetsAbortingAndStillFinishesOnce) {
  io.Aborting = true;  // the previous call's failure must not linger either way
  TMemoryStream good;
  PutBytes(good, HostFile(2, 2, rk8g, 1));
  io.LoadFromStreamType(good, kHostFileType);
  EXPECT_FALSE(io.Aborting);
  events.clear();
  TMemoryStream s;
  PutBytes(s, "H\x02");
  io.LoadFromStreamType(s, kHostFileType);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 100", "finish"}));
  EXPECT_TRUE(io.Aborting);
}

TEST_F(IOFrame, AMissingFileRaisesAfterTheFinishWithAbortingSet) {
  bool abortingAtFinish = false;
  io.OnFinishWork = [&](TObject*) {
    events.push_back("finish");
    abortingAtFinish = io.Aborting;
  };
  EXPECT_THROW(io.LoadFromFileType("/nonexistent/dir/x.hst", kHostFileType), EFOpenError);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 100", "finish"}));
  EXPECT_TRUE(abortingAtFinish);
  EXPECT_TRUE(io.Aborting);
}

TEST_F(IOFrame, AFileLoadNamesTheFile) {
  const std::string name = ::testing::TempDir() + "/frame_load.hst";
  {
    TFileStream f(name, fmCreate);
    const std::string bytes = HostFile(4, 4, rk8g, 9);
    f.Write(bytes.data(), 8);
  }
  io.LoadFromFileType(name, kHostFileType);
  EXPECT_FALSE(io.Aborting);
  EXPECT_EQ(io.IOParams->FileName, name);
  EXPECT_EQ(io.GetRKBitmap()->GetPixels_rk8(3, 3), 9);
}

TEST_F(IOFrame, AnExceptionFromTheReaderLeavesAfterOneFinish) {
  HostHooks().DuringRead = [](TRKBitmap&, TProgressRec&) { throw std::runtime_error("reader"); };
  TMemoryStream s;
  PutBytes(s, HostFile(2, 2, rk8g, 1));
  EXPECT_THROW(io.LoadFromStreamType(s, kHostFileType), std::runtime_error);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 50", "progress 100", "finish"}));
}

TEST_F(IOFrame, WithoutARasterOnlyTheFinishRuns) {
  io.SetRKBitmap(nullptr);
  TMemoryStream s;
  PutBytes(s, HostFile(2, 2, rk8g, 1));
  io.LoadFromStreamType(s, kHostFileType);
  io.SaveToStreamType(s, kHostFileType);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 100", "finish", "progress 100", "finish"}));
  EXPECT_EQ(s.Position(), 0);
}

TEST_F(IOFrame, AFinishWithoutHandlersDoesNothing) {
  RegistryIO bare(nullptr);
  bare.DoFinishWork();
  SUCCEED();
}

// The writer takes 24-bit and 1-bit rasters as they are and a 24-bit copy of the others;
// the caller's raster keeps every bit.
TEST_F(IOFrame, SavingConvertsACopyNeverTheCallersRaster) {
  struct Case {
    const char* name;
    TRKPixelFormat format;
    TRKPixelFormat written;
  };
  for (const Case& c : {Case{"16-bit grey", rk16g, rk24RGB}, Case{"palette", rk8p, rk24RGB},
                        Case{"8-bit grey", rk8g, rk24RGB}, Case{"1-bit", rk1g, rk1g}, Case{"24-bit", rk24RGB, rk24RGB}}) {
    TRKBitmap raster;
    raster.Allocate(3, 2, c.format);
    raster.Fill(c.format == rk16g ? 0x1234 : 1);
    io.SetAttachedRKBitmap(&raster);
    TMemoryStream s;
    io.SaveToStreamType(s, kHostFileType);
    EXPECT_FALSE(io.Aborting) << c.name;
    EXPECT_EQ(HostHooks().WrittenFormat, c.written) << c.name;
    EXPECT_EQ(raster.PixelFormat, c.format) << c.name;
    if (c.format == rk16g) {
      const std::uint8_t* row = raster.GetScanLine(0);
      EXPECT_EQ(row[0], 0x34) << "low byte kept";
      EXPECT_EQ(row[1], 0x12);
      // The copy the writer saw is the grey of the high byte.
      EXPECT_EQ(HostHooks().WrittenRow, (std::vector<std::uint8_t>{0x12, 0x12, 0x12, 0x12, 0x12, 0x12}));
    }
  }
}

TEST_F(IOFrame, AFileThatCannotBeCreatedRaisesAfterTheFinish) {
  EXPECT_THROW(io.SaveToFileType("/nonexistent/dir/x.hst", kHostFileType), EFCreateError);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 100", "finish"}));
  EXPECT_TRUE(io.Aborting);
}

TEST_F(IOFrame, TheReadersMaskBecomesTheAlphaChannelAndAnOldOneGoes) {
  TMemoryStream s;
  PutBytes(s, HostFile(4, 2, rk24RGB, 0));
  io.LoadWith(s, [](TStream& Stream, TRKBitmap& Raster, TProgressRec&) {
    Raster.Allocate(4, 2, rk24RGB);
    Stream.Seek(8, soFromBeginning);
    auto mask = std::make_unique<TRKMask>();
    mask->AllocateBits(4, 2, 8);
    mask->SetPixel(1, 0, 77);
    return mask;
  });
  ASSERT_TRUE(io.GetRKBitmap()->GetHasAlphaChannel());
  EXPECT_EQ(io.GetRKBitmap()->GetAlpha(1, 0), 77);
  EXPECT_EQ(io.GetRKBitmap()->GetAlpha(0, 0), 0);
  s.SetPosition(0);
  io.LoadFromStreamType(s, kHostFileType);
  EXPECT_FALSE(io.GetRKBitmap()->GetHasAlphaChannel());
}

TEST_F(IOFrame, AStoppedLoadBuildsNoAlphaChannelFromItsMask) {
  io.OnProgress = [this](TObject*, std::int32_t) { io.Aborting = true; };
  TMemoryStream s;
  PutBytes(s, HostFile(4, 2, rk24RGB, 0));
  io.LoadWith(s, [](TStream&, TRKBitmap& Raster, TProgressRec& Progress) {
    Raster.Allocate(4, 2, rk24RGB);
    auto mask = std::make_unique<TRKMask>();
    mask->AllocateBits(4, 2, 8);
    Progress.OnProgress(Progress.Sender, 50);
    return mask;
  });
  EXPECT_TRUE(io.Aborting);
  EXPECT_FALSE(io.GetRKBitmap()->GetHasAlphaChannel());
}

// A stop that comes after the reader returned, as the alpha channel is being made (the
// free-memory query of the new raster is the last step before the mask's copy), ends the
// copy at its first band's look at the stop: the raster is left without alpha, and far less
// than the channel was written (an opaque channel filled whole first took seconds for a
// large picture). The bound is half the channel: the address sanitizer's records of the
// channel and the mask freed after the stop take a quarter of it.
TEST_F(IOFrame, AStopAsTheAlphaChannelIsMadeEndsTheMasksCopyAtItsFirstBand) {
  constexpr std::int32_t kWidth = 8192, kHeight = 40 * kRowsPerStopCheck;
  bool stopWhenTheAlphaIsMade = false, peakKnown = false;
  std::int64_t peakAtTheStop = 0;
  const TRKFreeMemoryQuery previous = RKSetFreeMemoryQuery([&] {
    if (stopWhenTheAlphaIsMade) {
      io.StopForGood();
      stopWhenTheAlphaIsMade = false;
      peakKnown = ResetPeakResident();
      peakAtTheStop = PeakResidentBytes();
    }
    return INT32_MAX;
  });
  TMemoryStream s;
  PutBytes(s, HostFile(4, 2, rk24RGB, 0));
  io.LoadWith(s, [&](TStream&, TRKBitmap& Raster, TProgressRec&) {
    Raster.Allocate(kWidth, kHeight, rk8g);
    auto mask = std::make_unique<TRKMask>();
    mask->AllocateBits(kWidth, kHeight, 8);
    stopWhenTheAlphaIsMade = true;
    return mask;
  });
  RKSetFreeMemoryQuery(previous);
  EXPECT_TRUE(io.Aborting);
  EXPECT_FALSE(io.GetRKBitmap()->GetHasAlphaChannel());
  // Where the system keeps the peak, the bytes written are not known.
  if (peakKnown) {
    EXPECT_LT(PeakResidentBytes() - peakAtTheStop, kHeight / 2 * kWidth);
  }
}

// An abort requested while a reader runs reaches it at its next progress report.
TEST_F(IOFrame, AnAbortDuringTheReadReachesTheReader) {
  bool readerSaw = false;
  io.OnProgress = [this](TObject*, std::int32_t Percent) {
    if (Percent == 50) io.WaitThreads(true);
  };
  HostHooks().DuringRead = [&](TRKBitmap&, TProgressRec& Progress) {
    Progress.OnProgress(Progress.Sender, 60);
    readerSaw = *Progress.Aborting;
  };
  TMemoryStream s;
  PutBytes(s, HostFile(2, 2, rk8g, 1));
  io.LoadFromStreamType(s, kHostFileType);
  EXPECT_TRUE(readerSaw);
  EXPECT_TRUE(io.Aborting);
}

TEST_F(IOFrame, AnAbortRequestSetsAbortingWithoutAnyWorker) {
  io.WaitThreads(true);
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(io.GetAsyncRunning(), 0);
}

TEST_F(IOFrame, APreviewHandlerMayTakeOverThePreview) {
  EXPECT_FALSE(io.DoPreviews(1));
  io.OnDoPreviews = [](TObject*, bool& Handled) { Handled = true; };
  EXPECT_TRUE(io.DoPreviews(1));
}

}  // namespace
