// Every load call of the memo over files it must refuse: a file past 2 GiB or 4 GiB is
// refused as too large, never loaded as the part a 32-bit size reaches; a directory or a
// FIFO is refused at once, with its path and the reason, and a FIFO without a writer does
// not block the load.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MemoFixture.h"
#include "editor/control/LexmiraStrings.h"
#include "platform/rtl/files/FileStream.h"
#include "tests/support/UnloadableFiles.h"

namespace {

using namespace unloadable;

struct LoadCall {
  const char* name;
  std::function<void(TLexmira&, const std::string&)> load;
};

const LoadCall kLoadCalls[] = {
    {"memo stream",
     [](TLexmira& memo, const std::string& path) {
       TFileStream file(path, fmOpenRead | fmShareDenyWrite);
       memo.LoadFromStream(file);
     }},
    {"Lines stream",
     [](TLexmira& memo, const std::string& path) {
       TFileStream file(path, fmOpenRead | fmShareDenyWrite);
       memo.Lines().LoadFromStream(file);
     }},
    {"LoadFromFileW", [](TLexmira& memo, const std::string& path) { memo.Lines().LoadFromFileW(path); }},
    {"LoadFromFileAuto", [](TLexmira& memo, const std::string& path) { memo.ParaStrings().LoadFromFileAuto(path); }},
};

class MemoUnloadableFiles : public MemoFixture {
 protected:
  // What the load call makes of the path, run in a child process.
  std::string Outcome(const LoadCall& call, const std::string& path) {
    return OutcomeInChild([&] {
      call.load(*memo, path);
      return std::to_string(memo->getCharCount()) + " characters";
    });
  }

  ToolDir dir;
};

TEST_F(MemoUnloadableFiles, FilesPast32BitSizesAreRefusedNotCut) {
  // The first bytes are text, so that a load of what a cut size reaches shows.
  ASSERT_TRUE(MakeSparseFile(dir / "past2.txt", "text", kPast2GiB));
  ASSERT_TRUE(MakeSparseFile(dir / "past4.txt", "text", kPast4GiB));
  ASSERT_TRUE(MakeSparseFile(dir / "past4w.txt", std::string("\xFF\xFEt\0e\0", 6), kPast4GiB));
  for (const LoadCall& call : kLoadCalls) {
    for (const char* name : {"past2.txt", "past4.txt", "past4w.txt"}) {
      SCOPED_TRACE(std::string(call.name) + " of " + name);
      EXPECT_EQ(Outcome(call, dir / name), "raised: Text too large to load");
    }
  }
}

TEST_F(MemoUnloadableFiles, PathsThatAreNoRegularFilesAreRefusedAtOnce) {
  ASSERT_TRUE(dir.Run("mkdir folder && mkfifo lonely.fifo"));
  FifoWithWriter fed(dir / "fed.fifo", "text the pipe holds\r\n");
  ASSERT_TRUE(fed.Ready());
  const struct {
    std::string path;
    const char* reason;
  } kPaths[] = {
      {dir / "folder", "Is a directory"},
      {dir / "lonely.fifo", "not a regular file"},
      {dir / "fed.fifo", "not a regular file"},
      {"/proc/self/status", "a kernel file whose size is not its contents"},
  };
  for (const LoadCall& call : kLoadCalls) {
    for (const auto& path : kPaths) {
      SCOPED_TRACE(std::string(call.name) + " of " + path.path);
      EXPECT_EQ(Outcome(call, path.path), "raised: Cannot open file \"" + path.path + "\". " + path.reason);
    }
  }
}

}  // namespace
