// The processors the thread pool may count on: the affinity mask and the control group's
// CPU quota, from fake group trees and from the test's own affinity.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rtl/threads/AllowedProcessors.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "tests/platform/rtl/RtlTestSupport.h"
#include "tests/support/PinnedThread.h"

namespace {

// Builds a small control group tree in a temporary directory for each case and checks the
// processor count that comes from it, the affinity and the text naming the process's groups. The
// expected count is the smaller of the affinity and the tightest quota, where a quota is quota
// time divided by period, rounded up. Unreadable or absent limits leave the affinity as it is. A
// second test pins the real thread and counts which threads run rows.
struct TCgroupCase {
  const char* name;
  std::int32_t affinity;
  const char* selfCgroup;
  std::vector<std::pair<const char*, const char*>> files;  // path under the root, text
  std::int32_t expected;
};

TEST(AllowedProcessors, TheAffinityCutToTheSmallestQuotaOnTheGroupsPath) {
  // 150000 / 100000 is 1.5 and gives 2, 10000 / 100000 is 0.1 and gives 1. With app at 3 and
  // app/worker at "max", the parent's 3 holds for the worker.
  const std::vector<TCgroupCase> cases = {
      {"no group files", 8, "0::/\n", {}, 8},
      {"v2 no limit", 8, "0::/\n", {{"cpu.max", "max 100000\n"}}, 8},
      {"v2 two processors", 8, "0::/\n", {{"cpu.max", "200000 100000\n"}}, 2},
      {"v2 a part rounds up", 8, "0::/\n", {{"cpu.max", "150000 100000\n"}}, 2},
      {"v2 less than one", 8, "0::/\n", {{"cpu.max", "10000 100000\n"}}, 1},
      {"v2 affinity smaller", 2, "0::/\n", {{"cpu.max", "400000 100000\n"}}, 2},
      {"v2 parent limits the group", 8, "0::/app/worker\n",
       {{"app/cpu.max", "300000 100000\n"}, {"app/worker/cpu.max", "max 100000\n"}}, 3},
      {"v2 hybrid mount", 8, "1:cpu:/\n0::/\n", {{"unified/cpu.max", "100000 100000\n"}}, 1},
      {"v1 quota", 8, "2:cpu,cpuacct:/\n", {{"cpu,cpuacct/cpu.cfs_quota_us", "250000\n"},
                                              {"cpu,cpuacct/cpu.cfs_period_us", "100000\n"}}, 3},
      {"v1 no quota", 8, "1:cpu:/\n", {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, 8},
      {"v1 other controller", 8, "1:cpuset:/\n",
       {{"cpu/cpu.cfs_quota_us", "100000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}}, 8},
      {"garbage", 8, "0::/\n", {{"cpu.max", "lots\n"}}, 8},
      {"zero period", 8, "0::/\n", {{"cpu.max", "100000 0\n"}}, 8},
      {"no cgroup text", 8, "", {{"cpu.max", "100000 100000\n"}}, 8},
  };
  for (const TCgroupCase& c : cases) {
    // A new root per case, so no limit file of an earlier case can be found by a later one.
    const rtl_test::TempDir root;
    ASSERT_TRUE(root.Valid());
    for (const auto& [path, text] : c.files) {
      std::filesystem::create_directories(std::filesystem::path(root / path).parent_path());
      rtl_test::WriteBytes(root / path, text);
    }
    EXPECT_EQ(AllowedProcessorsFrom(c.affinity, root.Path().string(), c.selfCgroup), c.expected) << c.name;
  }
}

using test_threads::TPinnedThread;

// Counts distinct threads by id. The row ranges are ignored, and the set needs the lock because
// the callback may run on several threads at once.
std::size_t ThreadsThatRanRows() {
  std::mutex lock;
  std::set<std::thread::id> seen;
  ParallelRows(4000, [&](std::int32_t, std::int32_t) {
    const std::lock_guard<std::mutex> hold(lock);
    seen.insert(std::this_thread::get_id());
  });
  return seen.size();
}

// As under "taskset -c 0,1": helpers that a wider run started earlier stay out as well.
TEST(AllowedProcessors, TwoAllowedProcessorsRunRowsOnAtMostTwoThreads) {
  ThreadsThatRanRows();
  for (std::int32_t allowed : {1, 2}) {
    const TPinnedThread pin(allowed);
    // Where the pin does not take hold, the limit cannot be checked, so that count is passed over.
    if (!pin.Pinned()) continue;
    EXPECT_LE(AllowedProcessors(), allowed);
    EXPECT_LE(ParallelRowsMaxThreads(), allowed);
    // Which threads get rows depends on scheduling, so one run within the limit would prove
    // little.
    for (int run = 0; run < 20; ++run) ASSERT_LE(ThreadsThatRanRows(), static_cast<std::size_t>(allowed)) << allowed;
  }
}

}  // namespace
