/*
 * Exercises directory creation, directory lookup and file size against the real file system. Each
 * test gets a fresh directory under /tmp before it runs and loses it with all its contents
 * afterwards, so tests can reuse names such as "file" without meeting each other's leftovers.
 */
#include "imaging/model/support/Directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/rtl/core/SysUtils.h"

namespace {

namespace fs = std::filesystem;

class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X in place, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/rkdirsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(DirectoriesTest, ForceDirectoriesCreatesMissingParents) {
  const std::string deep = root_ + "/a/b/c/";
  RKForceDirectories(deep);
  EXPECT_TRUE(RKDirectoryExists(root_ + "/a/b/c"));
  RKForceDirectories(deep);  // existing: nothing to do
  EXPECT_TRUE(RKDirectoryExists(root_ + "/a/b/c"));
}

TEST_F(DirectoriesTest, EmptyOrRelativeNameRaises) {
  for (const char* name : {"", "plain"}) {
    try {
      RKForceDirectories(name);
      // Reached only when the call returns normally, which would otherwise let the test pass
      // without any exception.
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot Create Directory");
    }
  }
}

// A regular file stands where a parent directory is needed, so nothing can be created. The call
// still returns normally, and a caller learns of it only by asking RKDirectoryExists.
TEST_F(DirectoriesTest, FailureToCreateIsNotReported) {
  const std::string file = root_ + "/file";
  std::ofstream(file) << "x";
  EXPECT_NO_THROW(RKForceDirectories(file + "/sub"));
  EXPECT_FALSE(RKDirectoryExists(file + "/sub"));
  EXPECT_FALSE(RKDirectoryExists(file));
}

TEST_F(DirectoriesTest, FileSize) {
  const std::string file = root_ + "/five";
  std::ofstream(file) << "12345";
  EXPECT_EQ(_getfilesize(file), 5);
  // Size -1 stands for "no such file", and a directory counts as none.
  EXPECT_EQ(_getfilesize(root_ + "/missing"), -1);
  EXPECT_EQ(_getfilesize(root_), -1);
}

}  // namespace
