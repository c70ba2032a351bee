// Files that independent tools wrote, damaged as users meet them: cut between two scans,
// strips shorter than their rows, fields naming what no decoder reads. Each fails to load,
// or (a JPEG) loads what it holds and says so through its warning count.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "tests/imaging/io/component/CutFiles.h"

namespace {

using namespace image_tools;
using cut_files::Load;

const char* kMakeDamagedFiles =
    "/usr/bin/convert -size 120x90 -seed 7 plasma:fractal -depth 8 p.ppm && "
    // Progressive JPEGs and one of a scan per component.
    "cjpeg -progressive p.ppm > cjpeg_progressive.jpg && printf '0;\\n1;\\n2;\\n' > scans.txt && "
    "cjpeg -scans scans.txt p.ppm > cjpeg_scans.jpg && /usr/bin/convert p.ppm -interlace JPEG magick_progressive.jpg && "
    "/usr/bin/python3 -c \"from PIL import Image\n"
    "p = Image.open('p.ppm')\n"
    "p.save('pil_progressive.jpg', progressive=True)\n"
    "\"";

class DamagedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cut_files::InstallLzwCoders();
    dir_ = new ToolDir();
    ASSERT_TRUE(dir_->Run(kMakeDamagedFiles)) << "scripts/setup installs the tools" << dir_->Log();
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::string Bytes(const char* name) { return ReadFile(*dir_ / name); }

  static ToolDir* dir_;
};
ToolDir* DamagedFiles::dir_ = nullptr;

// Where the scans of a JPEG start: its start-of-scan markers, which entropy-coded data never
// hold.
std::vector<std::size_t> ScanStarts(const std::string& jpeg) {
  std::vector<std::size_t> starts;
  for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
    starts.push_back(at);
  return starts;
}

TEST_F(DamagedFiles, JpegCutBeforeALaterScanWarnsOrFails) {
  for (const char* name : {"cjpeg_progressive.jpg", "cjpeg_scans.jpg", "magick_progressive.jpg", "pil_progressive.jpg"}) {
    SCOPED_TRACE(name);
    const std::string whole = Bytes(name);
    TRastekIO full(nullptr);
    Load(full, whole, rkftJPEG);
    ASSERT_FALSE(full.Aborting);
    ASSERT_EQ(full.IOParams->JPEG_WarningCount, 0);
    const std::vector<std::size_t> scans = ScanStarts(whole);
    ASSERT_GE(scans.size(), 3u);
    for (std::size_t i = 1; i < scans.size(); ++i) {
      SCOPED_TRACE("cut before scan " + std::to_string(i + 1));
      TRastekIO cut(nullptr);
      Load(cut, whole.substr(0, scans[i]), rkftJPEG);
      EXPECT_TRUE(cut.Aborting || cut.IOParams->JPEG_WarningCount > 0);
    }
  }
}

}  // namespace
