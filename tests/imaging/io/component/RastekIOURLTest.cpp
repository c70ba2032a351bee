// Images loaded from a local HTTP server: the body goes through content detection, held in
// memory once, and every way the fetch can fail leaves the image alone with Aborting set and
// one finish-work step.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/sources/HttpAddress.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ImageTools.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace image_tools;

TEST(HttpAddress, SplitsHostPortAndPath) {
  const struct {
    const char* url;
    bool valid;
    const char* host;
    std::int32_t port;
    const char* path;
  } cases[] = {{"http://host/a/b.png", true, "host", 80, "/a/b.png"},
               {"HTTP://Host:8080/x?y=1", true, "Host", 8080, "/x?y=1"},
               {"http://host:web/x", true, "host", 80, "/x"},
               {"http://host/", true, "host", 80, "/"},
               {"http://host", false, "", 0, ""},
               {"https://host/x", false, "", 0, ""},
               {"ftp://host/x", false, "", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto a = SplitHttpAddress(c.url);
    ASSERT_EQ(a.has_value(), c.valid);
    if (!a) continue;
    EXPECT_EQ(a->Host, c.host);
    EXPECT_EQ(a->Port, c.port);
    EXPECT_EQ(a->Path, c.path);
  }
}

class LoadFromURL : public ::testing::Test {
 protected:
  void SetUp() override {
    // Noise does not compress: the PNG is well over one 64 KB read.
    ASSERT_TRUE(dir.Run("convert -size 160x160 xc: +noise Random -depth 8 big.ppm && convert big.ppm big.png"))
        << dir.Log();
    ASSERT_GT(ReadFile(dir / "big.png").size(), 65536u);
    ASSERT_NE(server.Port(), 0);
    io.OnFinishWork = [this](TObject*) { ++finished; };
  }
  // An image the failures must leave alone.
  void Seed() { io.GetRKBitmap()->Allocate(3, 2, rk24RGB); }

  ToolDir dir;
  HttpTestServer server{dir / ""};
  TRastekIO io{nullptr};
  int finished = 0;
};

TEST_F(LoadFromURL, LoadsTheBodyByContent) {
  for (const std::string& url : {server.Url("/big.png"), "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/big.png"}) {
    SCOPED_TRACE(url);
    TRastekIO loader(nullptr);
    loader.IOParams->FileName = "old";
    loader.LoadFromFile(url);
    EXPECT_FALSE(loader.Aborting);
    EXPECT_EQ(loader.IOParams->FileType, rkftPNG);
    EXPECT_TRUE(loader.IOParams->FileName.empty());
    EXPECT_TRUE(SamePixels(*loader.GetRKBitmap(), ReadNetpbm(dir / "big.ppm")));
  }
}

TEST_F(LoadFromURL, FailuresAbortAndKeepTheImage) {
  WriteFile(dir / "page.html", "<html>not an image</html>");
  const std::string cases[] = {
      server.Url("/missing.png"),                                  // 404
      server.Url("/__cut"),                                        // closed early
      server.Url("/page.html"),                                    // no image
      "http://127.0.0.1:" + std::to_string(server.Port()),         // no path
      "https://127.0.0.1:" + std::to_string(server.Port()) + "/big.png",  // not http
      "http://127.0.0.1:1/big.png",                                // refused
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    Seed();
    finished = 0;
    io.LoadFromURL(url);
    EXPECT_TRUE(io.Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  }
}

// A component whose stop comes just as the whole body has arrived, before it is decoded.
class StoppedAtTheBody : public TRastekIO {
 public:
  using TRastekIO::TRastekIO;
  void LoadFromStream(TStream& Stream) override {
    Aborting = true;
    TRastekIO::LoadFromStream(Stream);
  }
};

TEST_F(LoadFromURL, AStopEndsTheLoadFailed) {
  StoppedAtTheBody atTheBody(nullptr);
  io.StopDownloads();
  const struct {
    const char* name;
    TRastekIO& loader;
    std::string url;
  } cases[] = {{"stopped as the body is whole", atTheBody, server.Url("/big.png")},
               // A server that never ends.
               {"after StopDownloads", io, server.Url("/__trickle")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.loader.GetRKBitmap()->Allocate(3, 2, rk24RGB);
    c.loader.OnFinishWork = [this](TObject*) { ++finished; };
    finished = 0;
    c.loader.LoadFromURL(c.url);
    EXPECT_TRUE(c.loader.Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(c.loader.GetRKBitmap()->Width, 3);
  }
}

TEST_F(LoadFromURL, ABodyOverTheCapIsRefused) {
  Seed();
  io.MaxURLBodyBytes = 65536;
  io.LoadFromURL(server.Url("/big.png"));
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(io.GetRKBitmap()->Width, 3);
}

// 64 MiB that no format takes: the memory the load took at its peak tells how often it held
// the body, as it arrived and while the stream load read it.
TEST_F(LoadFromURL, TheBodyIsHeldOnce) {
  constexpr std::int64_t kBody = 64 << 20;
  ASSERT_TRUE(dir.Run("{ printf 'no image'; head -c " + std::to_string(kBody - 8) + " /dev/zero; } > plain.bin"))
      << dir.Log();
  Seed();
  if (!ResetPeakResident()) GTEST_SKIP() << "the system keeps the peak resident memory";
  const std::int64_t before = PeakResidentBytes();
  io.LoadFromURL(server.Url("/plain.bin"));
  EXPECT_TRUE(io.Aborting);
  EXPECT_EQ(io.GetRKBitmap()->Width, 3);
  EXPECT_LT(PeakResidentBytes() - before, kBody * 3 / 2);
}

}  // namespace
