// Saves into a FIFO that a reader reads, as `cat fifo > out &` would: writers that seek back to
// patch their headers (TIFF, BMP, the multi-image TIFF and AVI saves) send the reader what a
// save into a regular file holds, and say they saved only then; without a reader they fail at
// once, told.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>
#include <string>

#include "imaging/io/codecs/lzw/TIFFLZW.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/multi/RastekMIO.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/FifoReader.h"
#include "tests/support/FullDisk.h"
#include "tests/support/InChild.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class SaveIntoFifo : public MViewFixture {
 protected:
  void SetUp() override {
    RKInstallTIFFLZW();
    for (std::uint32_t i = 0; i < 3; ++i) {
      TRKBitmap picture;
      SolidRaster(picture, 40, 30, static_cast<TColor>(0x203040 * (i + 1)));
      view->SetRKBitmap(view->AppendImage(), &picture);
    }
    mio->SetAttachedMView(view);
  }
  // What a save told: empty when it says it saved.
  std::string SingleImage(const std::string& Path) {
    TRastekIO io(nullptr);
    view->CopyToRKBitmap(0, io.GetRKBitmap());
    io.IOParams->TIFF_Compression = ioTIFF_LZW;
    const std::string raised = Raised([&] { io.SaveToFile(Path); });
    return io.Aborting ? "Aborting: " + raised : raised;
  }
  std::string MultiImage(const std::string& Path) {
    const std::string raised = Raised([&] { mio->SaveToFile(Path); });
    return mio->Aborting ? "Aborting: " + raised : raised;
  }

  ToolDir dir;
  TRastekMIO* mio = new TRastekMIO(form);
};

TEST_F(SaveIntoFifo, AReaderGetsWhatAFileGets) {
  const struct {
    const char* extension;
    bool multi;
  } cases[] = {{".tif", false}, {".bmp", false}, {".tif", true}, {".avi", true}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = dir / ("file" + std::to_string(n) + c.extension);
    const std::string fifo = dir / ("fifo" + std::to_string(n++) + c.extension);
    SCOPED_TRACE(fifo);
    const auto save = [&](const std::string& Path) { return c.multi ? MultiImage(Path) : SingleImage(Path); };
    ASSERT_EQ(save(file), "");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoReader reader(fifo);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(save(fifo), "");
    const std::string got = reader.Received();
    EXPECT_EQ(got.size(), ReadFile(file).size());
    EXPECT_TRUE(got == ReadFile(file));
  }
}

// The child's alarm only keeps a hang from stopping the run: a save must fail, not wait.
constexpr unsigned kHangGuardSeconds = 30;

TEST_F(SaveIntoFifo, NoReaderFailsTheSaveWithTheReason) {
  const std::string single = dir / "single.tif", multi = dir / "multi.tif";
  ASSERT_EQ(::mkfifo(single.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(multi.c_str(), 0600), 0);
  for (const auto& [fifo, told] : {std::pair{single, InChild([&] { return SingleImage(single); }, kHangGuardSeconds)},
                                   std::pair{multi, InChild([&] { return MultiImage(multi); }, kHangGuardSeconds)}}) {
    SCOPED_TRACE(fifo);
    EXPECT_EQ(told.rfind("Aborting: ", 0), 0u) << told;
    EXPECT_NE(told.find(fifo), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENXIO)), std::string::npos) << told;
  }
}

}  // namespace
