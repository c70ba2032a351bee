// Pictures of the multi-image view loaded by its background loaders while the interface
// thread paints, scrolls, inserts and deletes. CI runs these under ThreadSanitizer.
// Threads are ordered with gates and by pumping messages until no load is pending; no
// test waits a time or depends on how fast a thread runs.

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <string>

#include "tests/imaging/io/component/HostFormat.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/Gate.h"
#include "tests/support/ImageTools.h"

namespace {

using image_tools::ToolDir;

constexpr std::int32_t kFiles = 20;

// The grey of file k: made distinct per file.
std::uint8_t GreyOf(std::int32_t File) { return static_cast<std::uint8_t>(10 + File * 12); }

class MViewLoading : public MViewFixture {
 protected:
  MViewLoading() {
    // The view paints on its own surface; a shown window would also be put on the screen
    // by threads of the toolkit's own, whose locks ThreadSanitizer cannot see.
    form->Hide();
    view->ThumbWidth = 40;
    view->ThumbHeight = 40;
    view->SetGridWidth(-1);
  }
  // An image loading file k, marked with Identity (the delay time travels with the image).
  void AddImage(std::int32_t Index, std::int32_t File, std::int32_t Identity, const std::string& Extension) {
    view->InsertImageEx(Index);
    const std::int32_t at = std::min(Index, view->GetImageCount() - 1);
    view->SetImageFileName(at, dir / (std::to_string(File) + Extension));
    view->SetImageDelayTime(at, Identity);
  }
  void NoteVisible(std::set<std::int32_t>& Seen) {
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i)
      if (view->IsVisible(i)) Seen.insert(view->GetImageDelayTime(i));
  }
  std::uint8_t StoredGrey(std::int32_t Index) {
    TRKBitmap picture;
    view->CopyToRKBitmap(Index, &picture);
    return picture.GetPixels(picture.Width / 2, picture.Height / 2).r;
  }

  ToolDir dir;
};

TEST_F(MViewLoading, EveryPictureLandsOnItsOwnImageWhileTheListChanges) {
  // Twenty small BMP files written by ImageMagick, each of its own grey.
  for (std::int32_t k = 0; k < kFiles; ++k) {
    const std::string grey = std::to_string(GreyOf(k));
    ASSERT_TRUE(dir.Run("convert -size 24x16 xc:'rgb(" + grey + "," + grey + "," + grey + ")' -type TrueColor BMP3:" +
                        std::to_string(k) + ".bmp"))
        << dir.Log();
  }
  view->StoreType = rktThumb;
  view->ThreadPoolSize = 5;
  std::map<std::int32_t, std::int32_t> fileOf;
  std::int32_t identity = 0;
  for (; identity < 500; ++identity) {
    AddImage(view->GetImageCount(), identity % kFiles, identity, ".bmp");
    fileOf[identity] = identity % kFiles;
  }
  std::set<std::int32_t> seen;
  std::mt19937 random(7);
  for (int step = 0; step < 60; ++step) {
    view->SetViewXY(0, static_cast<std::int32_t>(random() % static_cast<unsigned>(view->GetMaximumViewY() + 1)));
    NoteVisible(seen);
    Repaint();
    app.ProcessMessages();
    const auto at = static_cast<std::int32_t>(random() % static_cast<unsigned>(view->GetImageCount()));
    if (step % 2 == 0) {
      AddImage(at, identity % kFiles, identity, ".bmp");
      fileOf[identity] = identity % kFiles;
      ++identity;
    } else {
      view->DeleteImage(at);
    }
    NoteVisible(seen);
    Repaint();
    if (step % 10 == 9) LoadVisible();
    NoteVisible(seen);
  }
  LoadVisible();
  NoteVisible(seen);
  std::int32_t loaded = 0;
  for (std::int32_t i = 0; i < view->GetImageCount(); ++i) {
    const std::int32_t id = view->GetImageDelayTime(i);
    if (!view->HasPicture(i)) continue;
    ++loaded;
    EXPECT_TRUE(seen.count(id)) << "image " << id << " was never in sight and got a picture";
    EXPECT_EQ(StoredGrey(i), GreyOf(fileOf[id])) << "image " << id << " at " << i;
    EXPECT_EQ(view->GetImageParams(i)->TIFF_ImageIndex, i);
  }
  EXPECT_GT(loaded, 0);
  view->Clear();
  EXPECT_EQ(view->GetImageCount(), 0);
}

// Loads held inside their reader until the test opens the gate.
class HeldLoads : public MViewLoading {
 protected:
  HeldLoads() {
    HostHooks().DuringRead = [this](TRKBitmap&, TProgressRec&) {
      const int now = ++reading;
      if (now == 2) twoReading.Open();
      if (now == 4) fourReading.Open();
      release.Pass();
    };
    for (std::int32_t k = 0; k < kFiles; ++k) image_tools::WriteFile(dir / (std::to_string(k) + ".hst"), HostFile(8, 8, rk24RGB, GreyOf(k)));
    view->ThreadPoolSize = 2;
    for (std::int32_t i = 0; i < 300; ++i) AddImage(i, i % kFiles, i, ".hst");
  }
  // The readers are done with the hooks before the host format goes.
  ~HeldLoads() override {
    release.Open();
    if (view != nullptr) Settle();
  }

  HostFormat host;
  std::atomic<int> reading{0};
  Gate twoReading;
  Gate fourReading;
  Gate release;
};

TEST_F(HeldLoads, NothingIsStoredForImagesThatScrolledAway) {
  int wrongImages = 0;
  view->OnWrongImage = [&](TObject*, TRKBitmap*, std::int32_t, bool&) { ++wrongImages; };
  Repaint();
  twoReading.Pass();
  EXPECT_EQ(view->GetPendingLoadCount() >= 2, true);
  std::set<std::int32_t> firstScreen;
  NoteVisible(firstScreen);
  view->SetViewXY(0, view->GetMaximumViewY());
  release.Open();
  Settle();
  for (std::int32_t i = 0; i < view->GetImageCount(); ++i)
    if (firstScreen.count(i) && !view->IsVisible(i)) {
      EXPECT_FALSE(view->HasPicture(i)) << "image " << i;
    }
  EXPECT_EQ(wrongImages, 0) << "an abandoned load is no unreadable file";
  // Scrolling back asks for them again.
  view->SetViewXY(0, 0);
  LoadVisible();
  for (std::int32_t i : firstScreen) {
    EXPECT_TRUE(view->HasPicture(i)) << i;
    EXPECT_EQ(StoredGrey(i), GreyOf(i % kFiles));
  }
}

TEST_F(HeldLoads, AGrownPoolStartsLoadersForTheRequestsWaiting) {
  Repaint();
  twoReading.Pass();
  // Every visible image is already queued or loading: the painting asks for nothing new.
  view->ThreadPoolSize = 4;
  Repaint();
  fourReading.Pass();
  EXPECT_GE(view->GetPendingLoadCount(), 4);
}

TEST_F(HeldLoads, ClearReturnsWhileLoadsAreHeldAndTheyStoreNothingLater) {
  Repaint();
  twoReading.Pass();
  view->Clear();
  EXPECT_EQ(view->GetImageCount(), 0);
  release.Open();
  Settle();
  EXPECT_EQ(view->GetPendingLoadCount(), 0);
}

TEST_F(HeldLoads, DestroyingTheViewJoinsTheLoaders) {
  Repaint();
  twoReading.Pass();
  std::thread opener([this] { release.Open(); });
  delete view;
  view = nullptr;
  opener.join();
}

TEST_F(MViewLoading, AFileThatCannotBeReadShowsTheQuestionMark) {
  view->ThreadPoolSize = 5;
  AddImage(0, 0, 0, ".missing");
  AddImage(1, 0, 1, ".missing");
  LoadVisible();
  TRKBitmap expected;
  view->DoWrongImage(&expected, 0);
  for (std::int32_t i = 0; i < 2; ++i) {
    TRKBitmap stored;
    view->CopyToRKBitmap(i, &stored);
    EXPECT_TRUE(image_tools::SamePixels(stored, expected)) << i;
  }
  EXPECT_EQ(expected.GetPixels(0, 0).b, 255);
  // The mark is blue on white.
  bool blue = false;
  for (std::int32_t y = 0; y < expected.Height; ++y)
    for (std::int32_t x = 0; x < expected.Width; ++x) {
      const TRGB c = expected.GetPixels(x, y);
      blue |= c.b == 255 && c.r == 0 && c.g == 0;
    }
  EXPECT_TRUE(blue);
  EXPECT_FALSE(view->ObtainImageNow(0));
}

TEST_F(MViewLoading, TheWrongImageHandlerMayDrawItsOwnPicture) {
  view->OnWrongImage = [](TObject*, TRKBitmap* Out, std::int32_t, bool& Handled) {
    Out->Fill(0x00FF00);
    Handled = true;
  };
  AddImage(0, 0, 0, ".missing");
  EXPECT_FALSE(view->ObtainImageNow(0));
  EXPECT_EQ(StoredGrey(0), 0) << "green, no red";
  EXPECT_EQ(view->GetImageWidth(0), 40);
}

TEST_F(MViewLoading, WithoutLoadersPaintingLoadsEveryVisibleImageAtOnce) {
  HostFormat host;
  for (std::int32_t k = 0; k < kFiles; ++k) image_tools::WriteFile(dir / (std::to_string(k) + ".hst"), HostFile(8, 8, rk24RGB, GreyOf(k)));
  view->ThreadPoolSize = 0;
  for (std::int32_t i = 0; i < 20; ++i) AddImage(i, i, i, ".hst");
  Repaint();
  EXPECT_EQ(view->GetPendingLoadCount(), 0);
  for (std::int32_t i = 0; i < 20; ++i)
    if (view->IsVisible(i)) {
      EXPECT_EQ(StoredGrey(i), GreyOf(i));
    }
}

TEST_F(MViewLoading, AnArrivingPictureRepaintsItsOwnCell) {
  constexpr TColor kScribble = 0xABCDEF;
  HostFormat host;
  for (std::int32_t k = 0; k < 3; ++k) image_tools::WriteFile(dir / (std::to_string(k) + ".hst"), HostFile(8, 8, rk24RGB, GreyOf(k)));
  view->ThreadPoolSize = 2;
  for (std::int32_t i = 0; i < 3; ++i) AddImage(i, i, i, ".hst");
  // The cells are drawn empty and their pictures asked for; then the surface is covered so
  // that what is painted afterwards shows.
  Repaint();
  Scribble(kScribble);
  Settle();
  // The hidden window paints nothing of itself: what the arrivals marked is painted here.
  // An arrival is posted just after its load stops counting as pending.
  const auto shown = [this](std::int32_t i) {
    const TColor grey = GreyOf(i);
    return PixelAt(view->GetImageX(i) + 20, view->GetImageY(i) + 20) == (grey | grey << 8 | grey << 16);
  };
  for (std::int32_t i = 0; i < 3; ++i)
    while (!shown(i)) {
      app.ProcessMessages();
      view->TCustomControl::Update();
      std::this_thread::yield();
    }
  EXPECT_EQ(PixelAt(view->ClientWidth() - 1, view->ClientHeight() - 1), kScribble) << "the rest is left alone";
  EXPECT_EQ(PixelAt(view->GetImageX(2) + 44 + 20, view->GetImageY(2) + 20), kScribble)
      << "where a fourth cell would be";
}

TEST_F(MViewLoading, TheSelectedImageAndApplicationImagesLoadAtOnce) {
  HostFormat host;
  image_tools::WriteFile(dir / "3.hst", HostFile(8, 8, rk24RGB, GreyOf(3)));
  AddImage(0, 3, 0, ".hst");
  AddImage(1, 3, 1, ".hst");
  view->SetImageID(1, 3);
  TBitmap application;
  application.SetPixelFormat(pf24bit);
  application.SetSize(10, 10);
  std::int32_t askedFor = -1;
  view->OnImageIDRequest = [&](TObject*, std::int32_t ID, TBitmap*& Bitmap) {
    askedFor = ID;
    Bitmap = &application;
  };
  view->SetSelectedItem(0);
  Repaint();
  EXPECT_TRUE(view->HasPicture(0));
  EXPECT_TRUE(view->HasPicture(1));
  EXPECT_EQ(askedFor, 3);
  EXPECT_EQ(view->GetPendingLoadCount(), 0);
}

}  // namespace
