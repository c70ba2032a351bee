/*
 * Runs the file stream against real files, a sparse file, a pipe and device files. Most tests
 * write through one stream, let it close at the end of a block, and then look at the file again by
 * other means. Open modes decide what is allowed: failures to open or create raise, plain reads
 * and writes report how much was done, and the buffer forms raise when they fall short.
 */
#include "platform/rtl/files/FileStream.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so tests run side by side do not share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("tolvane-filestream-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Reads without the stream under test, in binary mode, so its mistakes cannot hide themselves.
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
  // Three back from the end of six bytes is position 3. Four bytes are then asked for and three
  // come; the zero left in the buffer ends the string.
  EXPECT_EQ(in.Seek(-3, soFromEnd), 3);
  EXPECT_EQ(in.Read(buffer, 4), 3);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(in.Write("x", 1), 0);  // opened for reading only
  // The position is at the end, where Read would return less than asked but ReadBuffer must raise.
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
    // Reading and writing share one position, so "ab" replaces "23". The text is then 01ab456789,
    // and the cut to six leaves 01ab45.
    file.WriteBuffer("ab", 2);
    file.SetSize(6);
    EXPECT_EQ(file.Size(), 6);
  }
  EXPECT_EQ(Contents(path), "01ab45");
  TFileStream readOnly(path, fmOpenRead);
  EXPECT_THROW(readOnly.SetSize(1), EWriteError);
  EXPECT_THROW(TFileStream(Path("missing.bin"), fmOpenReadWrite), EFOpenError);
}

TEST_F(FileStreamTest, PositionsAndSizesPastFourGiBAreKeptWhole) {
  // Kept in 32 bits, this size would shrink to 100, so any narrowing shows at once.
  constexpr std::int64_t kSize = (std::int64_t{1} << 32) + 100;
  const std::string path = Path("sparse.bin");
  {
    TFileStream file(path, fmCreate);
    file.SetSize(kSize);  // a hole: nothing is written
    EXPECT_EQ(file.Size(), kSize);
    EXPECT_EQ(file.Seek(-1, soFromEnd), kSize - 1);
    file.WriteBuffer("z", 1);
  }
  TFileStream file(path, fmOpenRead);
  EXPECT_EQ(file.Size(), kSize);
  // One byte of the hole, which reads as zero, and then the 'z'. The lengths are given because the
  // zero would end a C string.
  file.SetPosition(kSize - 2);
  EXPECT_EQ(file.Position(), kSize - 2);
  char buffer[2] = {'x', 'x'};
  file.ReadBuffer(buffer, 2);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0z", 2));
}

// A read opens only regular files, at once; a write takes devices as they are.
TEST_F(FileStreamTest, ReadsRefuseWhatIsNoRegularFileAndWritesDoNot) {
  std::filesystem::create_directory(Path("folder"));
  // No process opens the other end, so a stream that opened the pipe in the usual blocking way
  // would hang the test.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } kCases[] = {
      {Path("folder"), "Is a directory"},
      {Path("pipe"), "not a regular file"},  // no writer: the open would wait for one
      {"/dev/zero", "not a regular file"},
      {"/proc/self/status", "a kernel file whose size is not its contents"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      TFileStream file(c.path, fmOpenRead | fmShareDenyWrite);
      ADD_FAILURE() << "opened";
    } catch (const EFOpenError& error) {
      // The whole message is compared: the path in quotes and then the reason.
      EXPECT_EQ(error.Message(), "Cannot open file \"" + c.path + "\". " + c.reason);
    }
  }
  // This Linux device can be opened for writing but fails each write as if the disk were full, so
  // the error comes from WriteBuffer and not from the constructor.
  TFileStream full("/dev/full", fmCreate);
  EXPECT_THROW(full.WriteBuffer("x", 1), EWriteError);
}

// The mode picks the error type: a missing file to read raises EFOpenError, a missing folder on
// creation raises EFCreateError.
TEST_F(FileStreamTest, FilesThatCannotBeHadRaiseTheirErrors) {
  EXPECT_THROW(TFileStream(Path("missing.bin"), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(Path("no/such/folder.bin"), fmCreate), EFCreateError);
}

}  // namespace
