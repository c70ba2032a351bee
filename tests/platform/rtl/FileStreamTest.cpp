#include "platform/rtl/FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tolvane-filestream-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(FileStreamTest, CreateTruncatesAndReadOpensWhatWasWritten) {
  const std::string path = Path("a.bin");
  std::ofstream(path) << "an older and longer content";
  {
    TFileStream out(path, fmCreate);
    out.WriteBuffer("abcdef", 6);
    EXPECT_EQ(out.Size(), 6);
  }
  EXPECT_EQ(Contents(path), "abcdef");

  TFileStream in(path, fmOpenRead | fmShareDenyWrite);
  char buffer[4] = {};
  EXPECT_EQ(in.Seek(-3, soFromEnd), 3);
  EXPECT_EQ(in.Read(buffer, 4), 3);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(in.Write("x", 1), 0);  // opened for reading only
  EXPECT_THROW(in.ReadBuffer(buffer, 1), EReadError);
}

TEST_F(FileStreamTest, FilesThatCannotBeHadRaiseTheirErrors) {
  EXPECT_THROW(TFileStream(Path("missing.bin"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Path("no/such/folder.bin"), fmCreate), EFCreateError);
}

}  // namespace
