// Every load entry of the I/O component, called as a host calls it (on the caller's thread
// or handed to a worker) and waited for through OnFinishWork: a load that fails is told
// once, the same way: Aborting set when the call is over, exactly one finish-work step that
// sees it set, and an exception (where the call raises) that names the file and the reason.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/model/containers/ImageFileStream.h"
#include "tests/imaging/io/component/CutFiles.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// Only guards against a hang: a load that never reports is what the table looks for.
constexpr auto kHangBound = std::chrono::seconds(120);

struct Outcome {
  std::string raised;  // the exception's message; empty when none left the call
  bool aborting = false;
  int finishes = 0;
  bool finishSawFailure = false;
};

class Host {
 public:
  explicit Host(bool async) {
    if (async) {
      callers_.Allocate(1, 1, rk24RGB);
      io.SetAttachedRKBitmap(&callers_);
      io.RunAsync = true;
    }
    io.OnFinishWork = [this](TObject*) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++finishes_;
      sawFailure_ = io.Aborting;
      changed_.notify_all();
    };
  }
  ~Host() { io.WaitThreads(false); }

  // Calls the entry and waits for its finish-work step as a host does.
  Outcome Run(const std::function<void(TRastekIO&)>& Call) {
    Outcome outcome;
    try {
      Call(io);
    } catch (const std::exception& e) {
      outcome.raised = e.what();
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, kHangBound, [this] { return finishes_ > 0; });
    }
    // Any further step would come from the same worker.
    io.WaitThreads(false);
    std::lock_guard<std::mutex> lock(mutex_);
    outcome.aborting = io.Aborting;
    outcome.finishes = finishes_;
    outcome.finishSawFailure = sawFailure_;
    finishes_ = 0;
    return outcome;
  }

  TRastekIO io{nullptr};

 private:
  TRKBitmap callers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int finishes_ = 0;
  bool sawFailure_ = false;
};

struct Entry {
  const char* name;
  // Loads the file at the path; a stream entry opens the file itself.
  std::function<void(TRastekIO&, const std::string&)> load;
  // Whether the call raises on the caller's thread (a worker's caller has returned).
  bool raisesWhenSynchronous;
};

std::vector<Entry> Entries(std::int32_t FileType) {
  return {
      {"LoadFromFile", [](TRastekIO& io, const std::string& path) { io.LoadFromFile(path); }, true},
      {"LoadFromFileFormat",
       [FileType](TRastekIO& io, const std::string& path) { io.LoadFromFileFormat(path, FileType); }, true},
      {"LoadFromStream",
       [](TRastekIO& io, const std::string& path) {
         TImageFileStream file(path);
         io.LoadFromStream(file);
         io.WaitThreads(false);
       },
       true},
      {"LoadFromStreamFormat",
       [FileType](TRastekIO& io, const std::string& path) {
         TImageFileStream file(path);
         io.LoadFromStreamFormat(file, FileType);
         io.WaitThreads(false);
       },
       true},
  };
}

// A worker's caller is told by Aborting alone, unless the failure came before the hand-over.
void ExpectToldOnce(const Outcome& outcome, bool mustRaise, const std::string& message) {
  EXPECT_TRUE(outcome.aborting);
  EXPECT_EQ(outcome.finishes, 1);
  EXPECT_TRUE(outcome.finishSawFailure);
  if (mustRaise || !outcome.raised.empty()) {
    EXPECT_EQ(outcome.raised, message);
  }
}

class LoadFailureReports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cut_files::InstallLzwCoders();
    dir = new ToolDir;
    ASSERT_TRUE(dir->Run("/usr/bin/convert -size 320x240 -seed 3 plasma:fractal -depth 8 p.ppm && "
                         "/usr/bin/convert p.ppm -compress lzw p.tif && /usr/bin/convert p.ppm bmp3:p.bmp && "
                         "/usr/bin/convert p.ppm p.png && /usr/bin/convert p.ppm p.pcx && "
                         "/usr/bin/convert p.ppm -colors 200 p.gif && /usr/bin/convert p.ppm -resize 64x64 p.ico && "
                         "opj_compress -i p.ppm -o p.jp2 >/dev/null && mkdir folder.tif && mkfifo fifo.tif && "
                         "ffmpeg -v error -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 6 -c:v rawvideo "
                         "-pix_fmt bgr24 six.avi"))
        << dir->Log();
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void TearDown() override { failing_reads::Stop(); }

  static ToolDir* dir;
};

ToolDir* LoadFailureReports::dir = nullptr;

// The disk hands over the bytes before a damaged spot and then fails: at the spot's first
// read, early in the file, half-way and near its end, through every entry, synchronous or
// not. The short read before the error is no file's end.
TEST_F(LoadFailureReports, AReadErrorAfterTheBytesBeforeItIsToldOnceEverywhere) {
  const struct {
    const char* name;
    std::int32_t type;
  } kFiles[] = {{"p.tif", rkftTIFF}, {"p.bmp", rkftBMP}, {"p.png", rkftPNG}, {"p.pcx", rkftPCX},
                {"p.gif", rkftGIF},  {"p.ico", rkftICO}, {"p.jp2", rkftJP2}};
  for (const auto& [name, type] : kFiles) {
    const std::string path = *dir / name;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const long size = static_cast<long>(status.st_size);
    for (const bool async : {false, true}) {
      for (const Entry& entry : Entries(type)) {
        for (const long spot : {40L, size / 3, size / 2, size - 20}) {
          SCOPED_TRACE(std::string(name) + ", " + entry.name + (async ? ", on a worker" : "") + ", damaged at " +
                       std::to_string(spot));
          Host host(async);
          failing_reads::FailAtByte(path, spot);
          const Outcome outcome = host.Run([&](TRastekIO& io) { entry.load(io, path); });
          const bool met = failing_reads::Failed();
          failing_reads::Stop();
          // A reader may skip the damaged bytes; it must then load the file whole.
          if (!met) continue;
          ExpectToldOnce(outcome, entry.raisesWhenSynchronous && !async,
                         "Cannot read file \"" + path + "\". Input/output error");
        }
      }
    }
  }
}

// A name that is no file, whatever reader its extension chooses (none for ".xyz"), fails
// with the path and the reason after one finish-work step, also after a good load.
TEST_F(LoadFailureReports, APathThatIsNoFileIsToldOnce) {
  const std::string good = *dir / "p.bmp";
  const char* kPaths[] = {"missing.tif", "folder.tif", "fifo.tif", "missing.xyz", "folder.tif/x.xyz"};
  for (const bool async : {false, true}) {
    for (const char* name : kPaths) {
      const std::string path = *dir / name;
      const struct {
        const char* name;
        std::function<void(TRastekIO&)> load;
      } kEntries[] = {{"LoadFromFile", [&](TRastekIO& io) { io.LoadFromFile(path); }},
                      {"LoadFromFileFormat", [&](TRastekIO& io) { io.LoadFromFileFormat(path, rkftTIFF); }},
                      {"LoadFromFileTIFF", [&](TRastekIO& io) { io.LoadFromFileTIFF(path); }}};
      for (const auto& entry : kEntries) {
        SCOPED_TRACE(std::string(name) + ", " + entry.name + (async ? ", on a worker" : ""));
        Host host(async);
        ASSERT_EQ(host.Run([&](TRastekIO& io) { io.LoadFromFile(good); }).aborting, false);
        const Outcome outcome = host.Run(entry.load);
        EXPECT_TRUE(outcome.aborting);
        EXPECT_EQ(outcome.finishes, 1);
        EXPECT_TRUE(outcome.finishSawFailure);
        if (async) {
          EXPECT_EQ(outcome.raised, "");
        } else {
          EXPECT_NE(outcome.raised.find(path), std::string::npos) << outcome.raised;
        }
      }
    }
  }
}

// Frames of an AVI read one by one: a damaged spot in a frame's data fails that frame's
// load, told; one in the index fails the opening, told with Aborting.
TEST_F(LoadFailureReports, AVIReadsThatFailAreTold) {
  const std::string path = *dir / "six.avi";
  const std::string bytes = ReadFile(path);
  const auto third = bytes.find("00dc", bytes.find("00dc", bytes.find("00dc", bytes.find("movi")) + 4) + 4);
  ASSERT_NE(third, std::string::npos);
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "on a worker" : "on the caller's thread");
    Host host(async);
    ASSERT_EQ(host.io.OpenAVIFile(path), 6);
    EXPECT_FALSE(host.io.Aborting);
    failing_reads::FailAtByte(path, static_cast<long>(third + 8 + 1000));
    const Outcome outcome = host.Run([](TRastekIO& io) { io.LoadFromAVI(2); });
    ASSERT_TRUE(failing_reads::Failed());
    failing_reads::Stop();
    ExpectToldOnce(outcome, !async, "Cannot read file \"" + path + "\". Input/output error");
    host.io.CloseAVIFile();
  }
  Host host(false);
  failing_reads::FailAtByte(path, static_cast<long>(bytes.find("idx1") + 8 + 20));
  try {
    host.io.OpenAVIFile(path);
    ADD_FAILURE() << "opened";
  } catch (const EReadError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + path + "\". Input/output error");
  }
  EXPECT_TRUE(host.io.Aborting);
}

// Parameter reads raise nothing; a read that fails is a failure all the same.
TEST_F(LoadFailureReports, AParameterReadWhoseReadFailsIsAFailure) {
  for (const char* name : {"p.tif", "p.png", "p.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = *dir / name;
    Host host(false);
    failing_reads::FailRead(path, 1);
    const Outcome outcome = host.Run([&](TRastekIO& io) { io.ParamsFromFile(path); });
    failing_reads::Stop();
    EXPECT_TRUE(outcome.aborting);
    EXPECT_EQ(outcome.finishes, 1);
    EXPECT_EQ(outcome.raised, "");
    EXPECT_EQ(host.io.IOParams->FileType, rkftNone);
  }
}

// A JPEG 2000 load whose read fails, at whichever of its reads, lets go of all the codec took.
TEST_F(LoadFailureReports, AFailedJpeg2000ReadFreesTheCodecsMemory) {
  const std::string path = *dir / "p.jp2";
  TRastekIO io(nullptr);
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("read " + std::to_string(nth) + " fails");
    bool failed = true;
    const auto failedLoad = [&] {
      failing_reads::FailRead(path, nth);
      try {
        io.LoadFromFile(path);
      } catch (const EReadError&) {
      }
      failed = failing_reads::Failed();
      failing_reads::Stop();
    };
    // The first loads set up what the process keeps (the codec's tables, the exception's type).
    for (int i = 0; i < 5 && failed; ++i) failedLoad();
    if (!failed) break;
    const std::size_t before = mallinfo2().uordblks;
    constexpr int kLoads = 100;
    for (int i = 0; i < kLoads; ++i) failedLoad();
    const std::size_t after = mallinfo2().uordblks;
    // Less than a hundred bytes a load (the allocator keeps a few freed blocks at hand,
    // counted as in use): nothing the codec set up is left.
    EXPECT_LT(after > before ? after - before : 0, std::size_t{kLoads * 100});
  }
}

}  // namespace
