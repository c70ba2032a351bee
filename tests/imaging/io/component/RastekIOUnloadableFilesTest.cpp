// Image files the component must refuse: a BMP that ImageMagick wrote, at the head of a
// sparse file just past 2 GiB or 4 GiB, is refused as too large, never loaded as what a
// 32-bit size reaches; a directory or a FIFO is refused at once with its path and the
// reason, with or without an extension, and a FIFO without a writer does not block the load.

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/component/RastekIO.h"
#include "tests/support/ImageTools.h"
#include "tests/support/UnloadableFiles.h"

namespace {

using namespace unloadable;

// What LoadFromFile makes of the path, run in a child process.
std::string LoadOutcome(const std::string& path) {
  return OutcomeInChild([&] {
    TRastekIO io(nullptr);
    io.LoadFromFile(path);
    return io.Aborting ? std::string("failed")
                       : "loaded " + std::to_string(io.GetRKBitmap()->Width) + " x " +
                             std::to_string(io.GetRKBitmap()->Height);
  });
}

TEST(RastekIOUnloadableFiles, AreRefusedWithTheirPathAndReason) {
  ToolDir dir;
  ASSERT_TRUE(dir.Run("/usr/bin/convert -size 4x3 xc:red bmp3:small.bmp && mkdir folder.bmp folder && mkfifo lonely.bmp lonely"))
      << dir.Log();
  const std::string bmp = ReadFile(dir / "small.bmp");
  ASSERT_EQ(LoadOutcome(dir / "small.bmp"), "returned: loaded 4 x 3");
  ASSERT_TRUE(MakeSparseFile(dir / "past2.bmp", bmp, kPast2GiB));
  ASSERT_TRUE(MakeSparseFile(dir / "past4.bmp", bmp, kPast4GiB));
  FifoWithWriter fed(dir / "fed.bmp", bmp);
  ASSERT_TRUE(fed.Ready());
  const std::string tooLarge = " bytes, at most 2147483647.";
  const struct {
    const char* name;
    std::string reason;
  } kCases[] = {
      {"past2.bmp", "Too large to read as an image: " + std::to_string(kPast2GiB) + tooLarge},
      {"past4.bmp", "Too large to read as an image: " + std::to_string(kPast4GiB) + tooLarge},
      {"folder.bmp", "Is a directory"},
      {"lonely.bmp", "not a regular file"},
      {"fed.bmp", "not a regular file"},
      // No extension names a reader, yet the user is told why the path is no image file.
      {"folder", "Is a directory"},
      {"lonely", "not a regular file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadOutcome(dir / c.name), "raised: Cannot open file \"" + (dir / c.name) + "\". " + c.reason);
  }
}

}  // namespace
