// Files that do not load, as a folder changes under a multi-image view: missing, deleted
// after they were listed, no regular files, past 2 GiB, claiming a picture their data do
// not hold, unreadable, or needing more memory than there is. Each becomes its image's
// failed picture in every mode of loading, the good files around it load, and the process
// lives. Loads are settled by pumping messages, never by waiting a time.

#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/model/support/FreeMemory.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/ImageTools.h"
#include "tests/support/UnloadableFiles.h"
#include "tests/support/SanitizedRuntime.h"
#include "tests/support/VirtualClockScope.h"

namespace {

using image_tools::ToolDir;

constexpr TColor kFailedMark = 0x00FF00;
// Frames without a delay of their own stay this long.
constexpr std::int64_t kShortestFrameMs = 10;

struct LoadMode {
  const char* name;
  TRKStoreType store;
  std::int32_t pool;
  bool playing;
};
void PrintTo(const LoadMode& Mode, std::ostream* Out) { *Out << Mode.name; }

// A BMP header of a 24-bit picture whose rows follow as a hole: gigabytes of pixels that
// take no disk.
void WriteSparseBmp(const std::string& Path, std::int32_t Width, std::int32_t Height) {
  const std::int64_t rowBytes = (std::int64_t{Width} * 3 + 3) / 4 * 4;
  const std::int64_t size = 54 + rowBytes * Height;
  std::string h(54, '\0');
  const auto put = [&h](std::size_t At, std::int64_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) h[At + i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
  };
  h[0] = 'B', h[1] = 'M';
  put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, Width, 4), put(22, Height, 4);
  put(26, 1, 2), put(28, 24, 2), put(34, rowBytes * Height, 4);
  ASSERT_TRUE(unloadable::MakeSparseFile(Path, h, size));
}

class MViewFailedLoads : public ::testing::TestWithParam<LoadMode> {
 protected:
  MViewFailedLoads() {
    // The view paints on its own surface only (see the loading tests).
    window.form->Hide();
    view->ThumbWidth = 40;
    view->ThumbHeight = 40;
    view->SetGridWidth(-1);
    view->StoreType = GetParam().store;
    view->ThreadPoolSize = GetParam().pool;
    view->OnWrongImage = [this](TObject*, TRKBitmap* Out, std::int32_t Index, bool& Handled) {
      ++wrongImages[Index];
      Out->Fill(static_cast<std::int32_t>(kFailedMark));
      Handled = true;
    };
  }

  // A good PNG of its own grey, written by ImageMagick.
  void AddGood(const std::string& Name, std::uint8_t Grey) {
    const std::string g = std::to_string(Grey);
    ASSERT_TRUE(dir.Run("convert -size 24x16 xc:'rgb(" + g + "," + g + "," + g + ")' PNG24:" + Name)) << dir.Log();
    Add(Name);
    greyOf[view->GetImageCount() - 1] = Grey;
  }
  void Add(const std::string& Name) {
    const std::int32_t index = view->AppendImage();
    view->SetImageFileName(index, dir / Name);
  }
  // The bad files every test run may make: none needs privileges or much memory.
  void AddBadFiles() {
    AddGood("0.png", 30);
    Add("missing.png");
    AddGood("1.png", 60);
    ASSERT_TRUE(dir.Run("cp 0.png deleted.png")) << dir.Log();
    Add("deleted.png");
    std::filesystem::remove(dir / "deleted.png");
    ASSERT_TRUE(dir.Run("mkdir folder.png && mkfifo fifo.jpg && ln -s nowhere.png dangling.png && "
                        "ln -s folder.png linked.png"))
        << dir.Log();
    Add("folder.png");
    Add("fifo.jpg");
    Add("dangling.png");
    Add("linked.png");
    ASSERT_TRUE(unloadable::MakeSparseFile(dir / "past2.png", ReadFile(dir / "0.png"), 3LL << 30));
    Add("past2.png");
    ASSERT_TRUE(dir.Run(std::string("python3 ") + CLAIM_SIZE + " png 1.png claims.png 60000 60000")) << dir.Log();
    Add("claims.png");
    AddGood("2.png", 90);
  }

  // Loads every image as the mode does and tells what is wrong: empty when every good
  // image holds its picture and every other one is a failed image.
  std::string Outcome() {
    if (GetParam().playing) {
      view->SetPlaying(true);
      // The frame to come is painted until it has its picture, then the clock moves the
      // play on to it.
      for (std::int32_t frame = 0; frame < view->GetImageCount(); ++frame) {
        while (!view->HasPicture(view->VisibleFrame)) {
          window.Repaint();
          window.Settle();
        }
        clock->Advance(kShortestFrameMs);
      }
      view->SetPlaying(false);
    } else {
      window.LoadVisible();
    }
    return Verdict();
  }
  // What is wrong with the pictures the images hold now: empty when every good image holds
  // its picture and every other one is a failed image.
  std::string Verdict() {
    std::ostringstream wrong;
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i) {
      const auto good = greyOf.find(i);
      TRKBitmap picture;
      view->CopyToRKBitmap(i, &picture);
      const TRGB middle = picture.GetPixels(picture.Width / 2, picture.Height / 2);
      const std::string name = std::filesystem::path(view->GetImageFileName(i)).filename().string();
      if (good != greyOf.end()) {
        if (middle.r != good->second || wrongImages.count(i)) wrong << name << " did not load; ";
      } else if (wrongImages[i] == 0 || middle.g != 0xFF || middle.r != 0) {
        wrong << name << " is no failed image; ";
      }
    }
    return wrong.str();
  }
  // Runs Outcome in a child process made by Prepare (a user, a limit), which must live.
  void ExpectOutcomeInChild(const std::function<void()>& Prepare) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
          Prepare();
          const std::string wrong = Outcome();
          std::fputs(wrong.c_str(), stderr);
          // The child's own folder goes with it; the user it read as may have been nobody.
          [[maybe_unused]] const int asBefore = ::setresuid(0, 0, 0);
          std::error_code ignored;
          std::filesystem::remove_all(std::filesystem::path(dir / "0.png").parent_path(), ignored);
          std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }

  VirtualClockScope clock;
  MViewWindow window;
  TRastekMView* view = window.view;
  ToolDir dir;
  std::map<std::int32_t, std::uint8_t> greyOf;
  std::map<std::int32_t, int> wrongImages;
};

TEST_P(MViewFailedLoads, EveryFileThatDoesNotLoadIsAFailedImage) {
  AddBadFiles();
  EXPECT_EQ(Outcome(), "");
}

TEST_P(MViewFailedLoads, AnUnreadableFileIsAFailedImage) {
  AddGood("0.png", 30);
  AddGood("locked.png", 60);
  greyOf.erase(1);
  AddGood("2.png", 90);
  ASSERT_EQ(::chmod((dir / "locked.png").c_str(), 0), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(Outcome(), "");
    return;
  }
  // Root reads every file: the view reads as nobody.
  ASSERT_EQ(::chmod(std::filesystem::path(dir / "0.png").parent_path().c_str(), 0755), 0);
  ExpectOutcomeInChild([] {
    // Root stays the saved user, for the cleaning up.
    if (::setresgid(65534, 65534, 0) != 0 || ::setresuid(65534, 65534, 0) != 0) std::_Exit(2);
  });
}

TEST_P(MViewFailedLoads, AShortageOfMemoryIsAFailedImage) {
  if (test_support::OnSanitizedRuntime()) {
    GTEST_SKIP() << "a sanitizer reserves address space of its own, which an address-space limit cannot leave alone";
  }
  AddGood("0.png", 30);
  // 432 MB of pixels, far beyond what the limit below leaves.
  WriteSparseBmp(dir / "vast.bmp", 12000, 12000);
  Add("vast.bmp");
  AddGood("2.png", 90);
  ExpectOutcomeInChild([] {
    // The machine reports memory to spare, so that rasters are kept in memory rather than
    // in files, which the limit does not reach.
    RKSetFreeMemoryQuery([] { return INT32_MAX; });
    // What the process holds now and a little more: enough for the loaders' threads and
    // small pictures, never for the vast one.
    std::ifstream status("/proc/self/status");
    std::string line;
    rlim_t held = 0;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0) held = std::stoull(line.substr(7)) * 1024;
    const rlimit limit{held + (256u << 20), held + (256u << 20)};
    if (held == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  });
}

// The store's file may grow to this many bytes: room for small pictures and failed images,
// not for a whole picture of 600 x 600.
constexpr rlim_t kStoreRoom = 1 << 20;

// A picture the view's store cannot hold, in a process whose files cannot grow past
// kStoreRoom (as on a full disk): a whole picture becomes its image's failed image, once;
// a thumbnail, which fits, is shown. Nothing is loaded again at the paintings after: the
// file then holds a small picture that a second load would show.
class MViewStoreFull : public MViewFailedLoads {
 protected:
  // Paints and settles a few times, as a user's scrolling does.
  void Paint() {
    for (int round = 0; round < 3; ++round) {
      window.Repaint();
      window.Settle();
    }
  }
  // Limits the files of the process to Room bytes until the outcome is told; false when the
  // limit cannot be set.
  static bool LimitFiles(rlim_t Room) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{Room, RLIM_INFINITY};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  // Watches the pictures' folder for the opening of its files: every load opens its file.
  int WatchOpens() {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0) ::inotify_add_watch(watch, (dir / ".").c_str(), IN_OPEN);
    return watch;
  }
  // The files opened since the watch began.
  static int Opens(int Watch) {
    alignas(inotify_event) char events[4096];
    int opens = 0;
    for (ssize_t got; (got = ::read(Watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        opens += event->len > 0 ? 1 : 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }
  // Runs Outcome in a child, which must live and find nothing wrong.
  static void ExpectNothingWrongInChild(const std::function<std::string()>& Outcome) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
          const std::string wrong = Outcome();
          // The message goes to a file, which the limit would cut.
          LimitFiles(RLIM_INFINITY);
          std::fputs(wrong.c_str(), stderr);
          std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
};

TEST_P(MViewStoreFull, APictureTheStoreCannotHoldFailsOnce) {
  AddGood("0.png", 30);
  ASSERT_TRUE(dir.Run("convert -size 600x600 xc:'rgb(120,120,120)' PNG24:big.png && "
                      "convert -size 24x16 xc:'rgb(200,200,200)' PNG24:small.png"))
      << dir.Log();
  Add("big.png");
  const std::int32_t big = view->GetImageCount() - 1;
  if (GetParam().store == rktThumb) greyOf[big] = 120;
  AddGood("2.png", 90);
  ExpectNothingWrongInChild([this, big] {
    if (!LimitFiles(kStoreRoom)) return std::string("no limit");
    Paint();
    std::string wrong = Verdict();
    const int watch = WatchOpens();
    std::filesystem::rename(dir / "small.png", dir / "big.png");
    Paint();
    wrong += Verdict();
    if (wrongImages[big] > 1) wrong += "the failed image was made again; ";
    if (Opens(watch) > 0) wrong += "a file was loaded again; ";
    return wrong;
  });
}

// A store whose file cannot grow at all any more holds the pictures its first slots take and
// nothing else, thumbnail or failed image: each other image fails once, and the paintings
// after open no file again. A failed image the store cannot keep is drawn afresh at a
// painting, which loads nothing.
TEST_P(MViewStoreFull, AStoreWithNoRoomLeftLoadsNothingAgain) {
  for (const std::uint8_t grey : {30, 60, 90, 120}) AddGood(std::to_string(grey) + ".png", grey);
  ExpectNothingWrongInChild([this] {
    if (!LimitFiles(1)) return std::string("no limit");
    Paint();
    std::string wrong;
    int failed = 0;
    for (std::int32_t i = 0; i < view->GetImageCount(); ++i) {
      failed += wrongImages[i] > 0 ? 1 : 0;
      if (!view->HasPicture(i) && wrongImages[i] == 0) wrong += std::to_string(i) + " is neither shown nor failed; ";
    }
    if (failed == 0) wrong += "the store held every picture; ";
    const int watch = WatchOpens();
    Paint();
    if (Opens(watch) > 0) wrong += "a file was loaded again; ";
    return wrong;
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, MViewStoreFull,
                         ::testing::Values(LoadMode{"Thumbnails", rktThumb, 1, false},
                                           LoadMode{"ThumbnailsWithoutLoaders", rktThumb, 0, false},
                                           LoadMode{"WholePictures", rktNormal, 3, false},
                                           LoadMode{"WholePicturesWithoutLoaders", rktNormal, 0, false}),
                         [](const auto& Info) { return std::string(Info.param.name); });

INSTANTIATE_TEST_SUITE_P(Modes, MViewFailedLoads,
                         ::testing::Values(LoadMode{"Thumbnails", rktThumb, 1, false},
                                           LoadMode{"ThumbnailsFiveLoaders", rktThumb, 5, false},
                                           LoadMode{"WholePictures", rktNormal, 3, false},
                                           LoadMode{"Playing", rktThumb, 2, true}),
                         [](const auto& Info) { return std::string(Info.param.name); });

}  // namespace
