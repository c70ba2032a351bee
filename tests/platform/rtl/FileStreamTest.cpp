#include "platform/rtl/files/FileStream.h"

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

TEST_F(FileStreamTest, ReadWriteOpensTheFileAsItIsAndSetSizeCutsIt) {
  const std::string path = Path("rw.bin");
  std::ofstream(path) << "0123456789";
  {
    TFileStream file(path, fmOpenReadWrite);
    char buffer[3] = {};
    file.ReadBuffer(buffer, 2);
    EXPECT_STREQ(buffer, "01");
    file.WriteBuffer("ab", 2);
    file.SetSize(6);
    EXPECT_EQ(file.Size(), 6);
  }
  EXPECT_EQ(Contents(path), "01ab45");
  TFileStream readOnly(path, fmOpenRead);
  EXPECT_THROW(readOnly.SetSize(1), EWriteError);
  EXPECT_THROW(TFileStream(Path("missing.bin"), fmOpenReadWrite), EFOpenError);
}

TEST_F(FileStreamTest, FilesThatCannotBeHadRaiseTheirErrors) {
  EXPECT_THROW(TFileStream(Path("missing.bin"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Path("no/such/folder.bin"), fmCreate), EFCreateError);
}

}  // namespace
