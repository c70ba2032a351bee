// Image files whose disk fails a read half-way (EIO): every reader fails the load and the
// caller is told the file and the reason; no reader takes the error for the file's end.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "tests/imaging/io/component/CutFiles.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

// What LoadFromFile makes of the file.
std::string LoadOutcome(const std::string& path) {
  TRastekIO io(nullptr);
  std::string outcome;
  try {
    io.LoadFromFile(path);
    outcome = "loaded";
  } catch (const EReadError& e) {
    outcome = e.what();
  }
  return outcome + (io.Aborting ? ", failed" : "");
}

TEST(RastekIOFailingReads, EveryReadThatFailsFailsTheLoadAndIsTold) {
  cut_files::InstallLzwCoders();
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 640x480 -seed 7 plasma:fractal -depth 8 p.ppm && "
                      "cjpeg -quality 95 p.ppm > p.jpg && cjpeg -quality 95 -progressive p.ppm > progressive.jpg && "
                      "/usr/bin/convert p.ppm -compress lzw p.tif && "
                      "/usr/bin/convert p.ppm bmp3:p.bmp && /usr/bin/convert p.ppm -colors 200 p.gif && "
                      "/usr/bin/convert p.ppm p.png && /usr/bin/convert p.ppm p.pcx"))
      << dir.Log();
  // The least reads each file takes: the JPEGs' data span more than one of their reads, so
  // that one fails half-way through the data.
  const struct {
    const char* name;
    int reads;
  } kFiles[] = {{"p.jpg", 3}, {"progressive.jpg", 3}, {"p.tif", 3}, {"p.bmp", 2},
                {"p.gif", 2},  {"p.png", 2},           {"p.pcx", 2}};
  for (const auto& [name, reads] : kFiles) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    ASSERT_EQ(LoadOutcome(path), "loaded");
    int failures = 0;
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE("read " + std::to_string(nth) + " fails");
      failing_reads::FailRead(path, nth);
      const std::string outcome = LoadOutcome(path);
      const bool failed = failing_reads::Failed();
      failing_reads::Stop();
      if (!failed) break;
      ++failures;
      EXPECT_EQ(outcome, "Cannot read file \"" + path + "\". Input/output error, failed");
    }
    EXPECT_GE(failures, reads);
  }
}

}  // namespace
