// The calling thread's last error and its words for the operator.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/rtl/core/WinError.h"

namespace {

TEST(LastErrorMessage, NamesTheFileAndTheSystemsReason) {
  struct Row {
    const char* name;
    const char* path;
    DWORD code;
    int cause;
    const char* message;
  };
  // The message is the path, a colon and the reason, with the path part dropped when it is empty.
  // A nonzero errno supplies the reason because it is more exact; with 0 the words come from the
  // code.
  const Row rows[] = {
      {"errno and path", "/dev/ttyS4", ERROR_FILE_NOT_FOUND, ENOENT, "/dev/ttyS4: No such file or directory"},
      {"errno beats the coarser code", "/tmp/x.wav", ERROR_GEN_FAILURE, ENOSPC, "/tmp/x.wav: No space left on device"},
      {"code alone", "/dev/pts/3", ERROR_NOT_SUPPORTED, 0, "/dev/pts/3: Not supported"},
      {"no path", "", ERROR_ACCESS_DENIED, EBUSY, "Device or resource busy"},
  };
  for (const Row& row : rows) {
    SetLastFileError(row.path, row.code, row.cause);
    // The errno affects just the wording: callers that test the code still get the one that was
    // set.
    EXPECT_EQ(GetLastError(), row.code) << row.name;
    EXPECT_EQ(LastErrorMessage(), row.message) << row.name;
  }
}

TEST(LastErrorMessage, ACodeSetLaterForgetsTheFileAndReason) {
  SetLastFileError("/dev/ttyS4", ERROR_FILE_NOT_FOUND, ENOENT);
  // Without this reset the old path would be blamed for an unrelated later error.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(LastErrorMessage(), "Access denied");
  SetLastError(12345);
  // A code without words of its own is shown by number.
  EXPECT_EQ(LastErrorMessage(), "Error 12345");
}

TEST(LastErrorMessage, EachThreadKeepsItsOwn) {
  SetLastFileError("/dev/ttyS4", ERROR_FILE_NOT_FOUND, ENOENT);
  std::string other;
  // Joining at once makes the result complete before it is read here.
  std::thread([&] { other = LastErrorMessage(); }).join();
  EXPECT_EQ(other, "No error");
  EXPECT_EQ(LastErrorMessage(), "/dev/ttyS4: No such file or directory");
}

}  // namespace
