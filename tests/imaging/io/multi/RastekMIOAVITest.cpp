// AVI files through the multi-image I/O component: files ffmpeg wrote load with their
// frames and delays, files we write are read back by ffprobe and ffmpeg with the same
// frames, and damaged files load what they hold.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "imaging/io/formats/avi/AviWrite.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/gfx/InvalidGraphic.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/imaging/views/multi/MViewFixture.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;

class MultiAVI : public MViewFixture {
 protected:
  void SetUp() override {
    mio->SetAttachedMView(view);
    // Counts finish-work steps over the whole test; a test that wants the count of a single load
    // sets it back to 0 itself.
    mio->OnFinishWork = [this](TObject*) { ++finished; };
  }
  // Images of ffmpeg's test pattern in a hue of their own, of the given sizes.
  void AddPatternImages(const std::vector<std::pair<int, int>>& Sizes) {
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
      const std::string size = std::to_string(Sizes[i].first) + "x" + std::to_string(Sizes[i].second);
      // The pictures stay in the directory under these names, where a later test hands them to the
      // view as files.
      const std::string name = "in" + std::to_string(i) + ".ppm";
      // Hue moves on by 40 degrees an image, so pictures of equal size still differ and a swapped
      // frame shows. A failed assertion leaves only this helper: the calling test goes on with the
      // images added so far.
      ASSERT_TRUE(dir.Run("ffmpeg -v error -y -f lavfi -i testsrc=size=" + size + ":rate=1,hue=h=" +
                          std::to_string(40 * i) + " -frames:v 1 " + name))
          << dir.Log();
      TRKBitmap picture;
      RasterFrom(ReadNetpbm(dir / name), picture);
      const std::int32_t at = view->AppendImage();
      view->SetRKBitmap(at, &picture);
    }
  }
  std::string Probe(const std::string& File, const std::string& Entries) {
    // nb_read_frames is filled in only with -count_frames, which makes ffprobe read the stream
    // through instead of believing the header. The output is one key=value line for each entry,
    // without section marks.
    EXPECT_TRUE(dir.Run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + Entries +
                        " -of default=nw=1 " + File + " >probe.txt"))
        << dir.Log();
    return ReadFile(dir / "probe.txt");
  }
  // Frame Index of the file as ffmpeg decodes it, in RGB.
  RgbaImage Decoded(const std::string& File, int Index) {
    // Frames count from 0. The backslash keeps the comma inside eq() from ending the filter, and
    // the quotes keep the shell off both. Each call overwrites out.ppm.
    EXPECT_TRUE(dir.Run("ffmpeg -v error -y -i " + File + " -vf 'select=eq(n\\," + std::to_string(Index) +
                        ")' -frames:v 1 -pix_fmt rgb24 out.ppm"))
        << dir.Log();
    return ReadNetpbm(dir / "out.ppm");
  }

  ToolDir dir;
  // Built while the fixture is constructed, before SetUp runs, so the base class must have its
  // form ready by then.
  TRastekMIO* mio = new TRastekMIO(form);
  int finished = 0;
};

TEST_F(MultiAVI, FramesOfFfmpegsFilesLoadWithTheirDelay) {
  const std::string source = "ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=25 -frames:v 10 ";
  ASSERT_TRUE(dir.Run(source + "-c:v rawvideo -pix_fmt bgr24 raw.avi && " + source + "-c:v mjpeg mj.avi && " +
                      "ffmpeg -v error -i raw.avi -vf 'select=eq(n\\,6)' -frames:v 1 -pix_fmt rgb24 raw6.ppm"))
      << dir.Log();
  for (const char* name : {"raw.avi", "mj.avi"}) {
    SCOPED_TRACE(name);
    // Images and the count both outlast a load, so they are reset for each file.
    view->Clear();
    finished = 0;
    mio->LoadFromFile(dir / name);
    EXPECT_FALSE(mio->Aborting);
    EXPECT_EQ(finished, 1);
    // Ends the test on a wrong count, since the loop below reads images up to index 9.
    ASSERT_EQ(view->GetImageCount(), 10);
    for (std::int32_t i = 0; i < 10; ++i) {
      const TIOParamsVals& params = *mio->GetParams(i);
      // 25 frames a second make 1000 / 25 = 40 ms for each.
      EXPECT_EQ(view->GetImageDelayTime(i), 40);
      EXPECT_EQ(params.BitsPerSample, 8);
      EXPECT_EQ(params.SamplesPerPixel, 3);
      // Frames carry no file type of their own, although they do keep the name of the AVI they
      // came from.
      EXPECT_EQ(params.FileType, 0);
      EXPECT_EQ(params.FileName, dir / name);
      EXPECT_EQ(params.Width, 32);
      // The resolution set on the frames is the screen's.
      EXPECT_EQ(params.DpiX, gSystemDPIX);
    }
  }
  view->Clear();
  // The loop ended with the motion JPEG file. Exact comparison needs the uncompressed one, so it
  // is loaded again.
  mio->LoadFromFile(dir / "raw.avi");
  TRKBitmap frame;
  view->CopyToRKBitmap(6, &frame);
  EXPECT_TRUE(SamePixels(frame, ReadNetpbm(dir / "raw6.ppm")));
}

TEST_F(MultiAVI, FramesGoInAtTheSelectedImage) {
  ASSERT_TRUE(dir.Run("ffmpeg -v error -f lavfi -i testsrc=size=16x12:rate=10 -frames:v 3 -c:v rawvideo "
                      "-pix_fmt bgr24 a.avi"))
      << dir.Log();
  AddPatternImages({{8, 6}, {8, 6}, {8, 6}, {8, 6}, {8, 6}});
  view->SetSelectedItem(3);
  mio->LoadFromFileAVI(dir / "a.avi");
  ASSERT_EQ(view->GetImageCount(), 8);
  // The three frames take places 3 to 5, and the images that stood at 3 and 4 move on to 6 and 7,
  // giving eight in all.
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(view->GetImageWidth(i), i >= 3 && i < 6 ? 16 : 8) << i;
  EXPECT_EQ(view->GetImageDelayTime(3), 100);
}

TEST_F(MultiAVI, SavedFilesReadBackWithTheirFramesAndRate) {
  AddPatternImages({{20, 14}, {20, 14}, {20, 14}});
  // The delay in ms, the rate the file must state and the delay read back. No delay becomes 1000
  // frames a second and returns as 1 ms, not 0. 2000 ms needs a rate below one, 1/2. 66 ms would
  // be 15.15 frames a second and is written as 15/1, whose 66.7 ms come back as 66.
  const struct {
    std::int32_t delay;
    const char* rate;
    std::int32_t readBack;
  } cases[] = {{100, "10/1", 100}, {0, "1000/1", 1}, {2000, "1/2", 2000}, {66, "15/1", 66}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    // Only the first image gets the delay, yet the rate expected for the whole file follows from
    // it.
    view->SetImageDelayTime(0, c.delay);
    mio->SaveToFile(dir / "out.avi");
    EXPECT_FALSE(mio->Aborting);
    EXPECT_EQ(Probe("out.avi", "codec_name,width,height,r_frame_rate,nb_read_frames"),
              std::string("codec_name=rawvideo\nwidth=20\nheight=14\nr_frame_rate=") + c.rate +
                  "\nnb_read_frames=3\n");
    // Read into a second view, so that the images saved stay as they are for the pixel comparison
    // after the loop. The reader is declared last and so goes first, while its view still exists.
    TRastekMView back(form);
    TRastekMIO reader(form);
    reader.SetAttachedMView(&back);
    reader.LoadFromFileAVI(dir / "out.avi");
    ASSERT_EQ(back.GetImageCount(), 3);
    EXPECT_EQ(back.GetImageDelayTime(2), c.readBack);
  }
  // out.avi is now the last case's file. Its frames are uncompressed, so the pixels must match
  // exactly.
  for (int i = 0; i < 3; ++i) {
    TRKBitmap expected;
    view->CopyToRKBitmap(i, &expected);
    EXPECT_TRUE(SamePixels(expected, Decoded("out.avi", i))) << i;
  }
}

TEST_F(MultiAVI, FramesOfAnotherSizeRepeatTheLastOneOfTheFirstSize) {
  AddPatternImages({{100, 80}, {120, 90}, {100, 80}});
  mio->SaveToFileAVI(dir / "sizes.avi");
  EXPECT_FALSE(mio->Aborting);
  // Which image each frame must show: the first sets the size 100 x 80, the second at 120 x 90
  // does not fit and shows image 0 again, and the third fits and shows itself.
  const int sources[] = {0, 0, 2};
  for (int i = 0; i < 3; ++i) {
    TRKBitmap expected;
    view->CopyToRKBitmap(sources[i], &expected);
    EXPECT_TRUE(SamePixels(expected, Decoded("sizes.avi", i))) << i;
  }
}

TEST_F(MultiAVI, PicturesNotLoadedYetAreComparedOnceLoaded) {
  AddPatternImages({{30, 20}, {30, 20}});
  view->Clear();
  // The images get only file names here; no picture is read yet.
  for (const char* name : {"in0.ppm", "in1.ppm"}) view->SetImageFileName(view->AppendImage(), dir / name);
  TRKBitmap first;
  // Asking for image 0 loads its picture and leaves image 1 unloaded, the mixed state the save has
  // to cope with.
  view->CopyToRKBitmap(0, &first);
  ASSERT_TRUE(view->HasPicture(0));
  ASSERT_FALSE(view->HasPicture(1)) << "image 1 would report 0 x 0";
  mio->SaveToFileAVI(dir / "named.avi");
  EXPECT_FALSE(mio->Aborting);
  for (int i = 0; i < 2; ++i) {
    TRKBitmap expected;
    // The expected picture comes from the file, not from the view. Were the size of image 1
    // compared before loading, frame 1 would repeat frame 0, whose hue differs.
    RasterFrom(ReadNetpbm(dir / ("in" + std::to_string(i) + ".ppm")), expected);
    EXPECT_TRUE(SamePixels(expected, Decoded("named.avi", i))) << i;
  }
}

TEST_F(MultiAVI, MotionJpegFramesDecodeCloseToThePictures) {
  AddPatternImages({{64, 48}, {64, 48}});
  // Runs during the save and changes the options through the reference; the unnamed flag is the
  // one that cancels, left alone here.
  mio->OnAviSaveOptions = [](TObject*, TAviSaveOptions& Options, bool&) {
    Options.Compression = aviMotionJpeg;
    Options.JpegQuality = 95;
  };
  mio->SaveToFileAVI(dir / "mj.avi");
  EXPECT_FALSE(mio->Aborting);
  EXPECT_EQ(Probe("mj.avi", "codec_name,nb_read_frames"), "codec_name=mjpeg\nnb_read_frames=2\n");
  for (int i = 0; i < 2; ++i) {
    TRKBitmap expected;
    view->CopyToRKBitmap(i, &expected);
    const RgbaImage decoded = Decoded("mj.avi", i);
    ASSERT_EQ(decoded.width, 64);
    double error = 0;
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        std::uint8_t rgb[3];
        RasterRgb(expected, x, y, rgb);
        // Adds up 64 * 48 * 3 = 9216 channel differences, so the limit of 12 on the mean allows a
        // total just under 110,592.
        for (int k = 0; k < 3; ++k) error += std::abs(rgb[k] - decoded.At(x, y)[k]);
      }
    // The pattern's sharp coloured edges cost some error; another picture would cost tens.
    EXPECT_LT(error / (64 * 48 * 3), 12.0) << "mean error of frame " << i;
  }
}

TEST_F(MultiAVI, FailedAndCancelledSavesLeaveNoFile) {
  AddPatternImages({{8, 6}, {8, 6}});
  mio->OnAviSaveOptions = [](TObject*, TAviSaveOptions&, bool& Cancel) { Cancel = true; };
  mio->SaveToFileAVI(dir / "cancelled.avi");
  // Cancelling is not a failure: Aborting stays false, yet the finish step still runs.
  EXPECT_FALSE(mio->Aborting);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "cancelled.avi"));
  // Without this the saves below would be cancelled as well and would not reach the failures they
  // are meant to meet.
  mio->OnAviSaveOptions = nullptr;
  // Puts an image without a picture between the two, so the save fails at a frame it cannot fill
  // and must leave no partial file.
  view->InsertImageEx(1);
  mio->SaveToFileAVI(dir / "gap.avi");
  EXPECT_TRUE(mio->Aborting);
  EXPECT_FALSE(std::filesystem::exists(dir / "gap.avi"));
  // The file and the system's reason are told.
  const std::string uncreatable = dir / "no/such/folder.avi";
  try {
    mio->SaveToFileAVI(uncreatable);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& error) {
    const std::string told = error.what();
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with these words.
    EXPECT_EQ(told.rfind("unable to create AVI file", 0), 0u) << told;
    EXPECT_NE(told.find(uncreatable), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(ENOENT)), std::string::npos) << told;
  }
  EXPECT_TRUE(mio->Aborting);
  // One step for each save so far: the cancelled one, the one with the gap and the one that could
  // not create its file.
  EXPECT_EQ(finished, 3);
}

TEST_F(MultiAVI, DamagedFilesLoadTheFramesTheyHold) {
  ASSERT_TRUE(dir.Run("ffmpeg -v error -f lavfi -i testsrc=size=16x12:rate=10 -frames:v 4 -c:v rawvideo "
                      "-pix_fmt bgr24 a.avi"))
      << dir.Log();
  const std::string file = ReadFile(dir / "a.avi");
  // The headers claim a huge length: the chunks present count.
  std::string longer = file;
  const auto strh = file.find("strh");
  // The stream header's data starts 8 bytes after its name, and its frame count lies at offset 32.
  // Four bytes of 0x7f claim 2,139,062,143 frames where the file has four.
  for (int i = 0; i < 4; ++i) longer[strh + 8 + 32 + i] = '\x7f';
  WriteFile(dir / "long.avi", longer);
  mio->LoadFromFileAVI(dir / "long.avi");
  EXPECT_FALSE(mio->Aborting);
  EXPECT_EQ(view->GetImageCount(), 4);
  // A rate of 0 gives frames without a delay.
  view->Clear();
  std::string still = file;
  // Offset 24 of the same header is the rate, which a delay would have to be divided by; zero must
  // give a delay of 0 instead.
  for (int i = 0; i < 4; ++i) still[strh + 8 + 24 + i] = '\0';
  WriteFile(dir / "still.avi", still);
  mio->LoadFromFileAVI(dir / "still.avi");
  EXPECT_FALSE(mio->Aborting);
  ASSERT_EQ(view->GetImageCount(), 4);
  EXPECT_EQ(view->GetImageDelayTime(0), 0);
  // Cut inside the third frame: the two before it stay.
  view->Clear();
  const auto movie = file.find("movi");
  // Starts from the movie list and steps over each name found, so the result is the third frame
  // chunk.
  const auto third = file.find("00dc", file.find("00dc", file.find("00dc", movie) + 4) + 4);
  ASSERT_NE(third, std::string::npos);
  // Keeps the chunk's 8-byte header and 100 of the frame's 16 * 3 * 12 = 576 bytes.
  WriteFile(dir / "cut.avi", file.substr(0, third + 8 + 100));
  mio->LoadFromFileAVI(dir / "cut.avi");
  EXPECT_TRUE(mio->Aborting);
  EXPECT_EQ(view->GetImageCount(), 2);
  view->Clear();
  // The length 12 is given because the literal holds zero bytes. The size field of 4 covers only
  // the type "AVI ", so there is no movie list at all.
  WriteFile(dir / "none.avi", std::string("RIFF\x04\0\0\0AVI ", 12));
  mio->LoadFromFileAVI(dir / "none.avi");
  EXPECT_TRUE(mio->Aborting);
  EXPECT_EQ(view->GetImageCount(), 0);
}

// A load that yields no frame fails; one that meets a frame chunk of a wrong size stops
// there, failed, with the frames before it.
TEST_F(MultiAVI, FilesWithoutAFrameOrWithADamagedChunkFail) {
  ASSERT_TRUE(dir.Run("ffmpeg -v error -f lavfi -i testsrc=size=16x12:rate=10 -frames:v 6 -c:v rawvideo "
                      "-pix_fmt bgr24 six.avi"))
      << dir.Log();
  const std::string file = ReadFile(dir / "six.avi");
  const auto movie = file.find("movi");
  const auto second = file.find("00dc", file.find("00dc", movie) + 4);
  ASSERT_NE(second, std::string::npos);
  std::string emptyList = file;
  // A list's size stands in the four bytes right before its type, so this empties the movie list
  // while its chunks remain in the file.
  emptyList.replace(movie - 4, 4, std::string(4, '\0'));
  std::string wrongSize = file;
  // Sizes are stored low byte first: 576 is 0x240, so 0x40 becomes 0x41 and the chunk claims 577
  // bytes, with no carry.
  wrongSize[second + 4] = static_cast<char>(wrongSize[second + 4] + 1);
  // The images column says how many frames must remain. A cut at movie + 10 leaves six of the
  // eight bytes of the first chunk's header; the wrong size in the second chunk still leaves the
  // frame before it.
  const struct {
    const char* name;
    std::string bytes;
    std::int32_t images;
  } cases[] = {{"cut after the movie list's type", file.substr(0, movie + 4), 0},
               {"cut inside the first chunk's header", file.substr(0, movie + 10), 0},
               {"movie list of no bytes", emptyList, 0},
               {"second chunk one byte longer", wrongSize, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->Clear();
    finished = 0;
    WriteFile(dir / "damaged.avi", c.bytes);
    mio->LoadFromFileAVI(dir / "damaged.avi");
    EXPECT_TRUE(mio->Aborting);
    EXPECT_EQ(view->GetImageCount(), c.images);
    EXPECT_EQ(finished, 1);
  }
}

// A file that does not open is told with its path and the reason, after the finish step.
TEST_F(MultiAVI, AFileThatDoesNotOpenIsToldWhy) {
  // A folder gives a path that exists and still cannot be loaded as a file, beside one that does
  // not exist.
  ASSERT_TRUE(dir.Run("mkdir folder.avi")) << dir.Log();
  for (const char* name : {"missing.avi", "folder.avi"}) {
    SCOPED_TRACE(name);
    finished = 0;
    try {
      mio->LoadFromFileAVI(dir / name);
      ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& e) {
      // Only the beginning is compared, since the reason that follows differs between the two
      // paths.
      EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + (dir / name) + "\". ", 0), 0u) << e.what();
    }
    // Looked at after the exception is caught: the failure was marked and the finish step run once
    // even though the load threw.
    EXPECT_TRUE(mio->Aborting);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(view->GetImageCount(), 0);
  }
}

}  // namespace
