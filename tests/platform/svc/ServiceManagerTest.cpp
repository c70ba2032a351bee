/*
 * Takes driver services through a simulated service manager that keeps its database as text in
 * services.ini, in the test's state folder. Tests compare that text before and after a call, so a
 * refusal is checked both for its error and for changing nothing. The fixture opens a manager
 * handle first; tests that then damage, block or lock the database still hold it for their calls.
 * Opening a device depends on the same database, since it succeeds only while the service is
 * recorded as running. Two forked processes finally check that concurrent changes are not lost.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/rtl/core/WinError.h"
#include "platform/svc/FileApi.h"
#include "platform/svc/WinSvc.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

class ServiceManagerTest : public svc_test::SimulatedMachine {
 protected:
  // The manager is opened before the test body runs, and so before a test spoils the database:
  // opening it afterwards would be refused.
  void SetUp() override {
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override { CloseServiceHandle(manager_); }

  std::string DriverImage() const { return svc_test::DriverImagePath(); }

  // Uses the name as display name too. The caller closes the handle it gets, which is null when
  // creation is refused; the reason is then in GetLastError.
  SC_HANDLE Create(const std::string& name, const std::string& image) {
    return CreateServiceA(manager_, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                          SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr,
                          nullptr, nullptr);
  }

  // Every call that reads the database fails with access denied.
  void ExpectEveryCallDenied();

  SC_HANDLE manager_ = nullptr;
};

TEST_F(ServiceManagerTest, OpeningTheManagerInstallsTheDriverImage) {
  // The body only looks: opening the manager in SetUp has already written the image.
  EXPECT_EQ(rtl_test::ReadBytes(StatePath("windows/SYSTEM32/DRIVERS/MARVEXIO.SYS")), "TOLVANE DRIVER MARVEXIO\n");
}

TEST_F(ServiceManagerTest, ServiceLivesThroughInstallStartStopAndDelete) {
  SC_HANDLE service = Create("MARVEXIO", DriverImage());
  ASSERT_NE(service, nullptr);
  // The numbers are the constants passed to Create: 1 for a kernel driver, 3 for start on demand,
  // 1 for normal error control.
  const std::string stopped = "[MARVEXIO]\nDisplayName=MARVEXIO\nType=1\nStart=3\nErrorControl=1\nImagePath=" +
                              DriverImage() + "\nRunning=0\n";
  EXPECT_EQ(Database(), stopped);

  ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  // Cutting "0\n" off the end and adding "1\n" gives the same record with Running=1, so starting
  // may change nothing else.
  EXPECT_EQ(Database(), stopped.substr(0, stopped.size() - 2) + "1\n");
  // The lower-case name shows that device names match without regard to case.
  HANDLE device = CreateFileA("\\\\.\\marvexio", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(device));

  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
  EXPECT_EQ(Database(), stopped);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  // The service is still installed here, but a stopped driver offers no device.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(DeleteService(service));
  EXPECT_TRUE(CloseServiceHandle(service));
  EXPECT_EQ(Database(), "");
  EXPECT_EQ(OpenServiceA(manager_, "MARVEXIO", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
}

TEST_F(ServiceManagerTest, ARunningDriverLeftByAnEarlierRunOpensAgain) {
  // The record is written by hand, so this process has started nothing: both the open and the
  // refusal of a second start have to go by the stored Running=1.
  rtl_test::WriteBytes(StatePath("services.ini"), "[MARVEXIO]\nDisplayName=MARVEXIO\nType=1\nStart=3\nErrorControl=1\n"
                                                  "ImagePath=" + DriverImage() + "\nRunning=1\n");
  HANDLE device = CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  CloseHandle(device);
  SC_HANDLE service = OpenServiceA(manager_, "marvexio", SERVICE_ALL_ACCESS);
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  EXPECT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
  CloseServiceHandle(service);
}

TEST_F(ServiceManagerTest, RefusalsCarryTheirErrors) {
  SC_HANDLE service = Create("MARVEXIO", DriverImage());
  ASSERT_NE(service, nullptr);
  // Service names are compared without regard to case, so this one is already taken.
  EXPECT_EQ(Create("marvexio", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
  ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  // A running service cannot be deleted, which is why the clean-up below stops it first.
  EXPECT_FALSE(DeleteService(service));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  // The service runs at this point, so the refusal is about the control code and not about the
  // state.
  EXPECT_FALSE(ControlService(service, 4, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
  // The handle is open but belongs to the manager, so handles are checked for their kind as well.
  EXPECT_FALSE(StartServiceA(reinterpret_cast<SC_HANDLE>(manager_), 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Brackets enclose the section names in the database, so a name containing them would make its
  // header ambiguous.
  EXPECT_EQ(Create("bad[name]", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  // A line break in the path would start a new line in the database, where each key has its own.
  EXPECT_EQ(Create("X", "line\nbreak"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ControlService(service, SERVICE_CONTROL_STOP, nullptr);
  DeleteService(service);
  CloseServiceHandle(service);
  EXPECT_FALSE(CloseServiceHandle(service));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// One way for a start to fail: what the image file holds, which port backend is set, and the error
// expected.
struct StartCase {
  const char* name;
  const char* imageText;  // null: no image file
  const char* ports;
  DWORD error;
};

class StartFailureTest : public ServiceManagerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartFailureTest, LeavesTheServiceStopped) {
  const StartCase& c = GetParam();
  const std::string image = StatePath("image.sys");
  if (c.imageText != nullptr) rtl_test::WriteBytes(image, c.imageText);
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string(c.ports));
  SC_HANDLE service = Create("MARVEXIO", image);
  ASSERT_NE(service, nullptr);
  // Taken after the service is created, so the comparison covers the failed start alone.
  const auto before = Database();
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), c.error);
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  CloseServiceHandle(service);
}

// Each row spoils one thing only. The last has a valid image, for example, so its error can come
// only from the backend's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(StartCase{"ImageMissing", nullptr, "sim", ERROR_FILE_NOT_FOUND},
                      StartCase{"ImageOfNoDriver", "MZ\x90\n", "sim", ERROR_BAD_EXE_FORMAT},
                      StartCase{"UnknownPortBackend", "TOLVANE DRIVER MARVEXIO\n", "parallel", ERROR_INVALID_PARAMETER}),
    [](const auto& info) { return std::string(info.param.name); });

// A record with its full set of keys. The refused cases build on it, so that the refusal comes
// from what is put around it and not from a missing key.
std::string FullRecord(const std::string& name) {
  return "[" + name + "]\nDisplayName=" + name + "\nType=1\nStart=3\nErrorControl=1\nImagePath=x\nRunning=1\n";
}

struct RefusedCase {
  const char* name;
  std::string text;
};

class RefusedDatabaseTest : public ServiceManagerTest, public ::testing::WithParamInterface<RefusedCase> {};

// Using any part of such a file could act on a half-written or ambiguous record, so every
// call is refused and the file is left for repair.
TEST_P(RefusedDatabaseTest, BlocksEveryCallAndIsKept) {
  // The text is compared again at the end: a refused database must come through these calls byte
  // for byte, neither repaired nor rewritten.
  const std::string& text = GetParam().text;
  rtl_test::WriteBytes(StatePath("services.ini"), text);
  EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(Create("OTHER", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(OpenServiceA(manager_, "MARVEXIO", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(Database(), text);
}

// A complete record does not make up for a bad one: FirstRecordCut has a whole MARVEXIO section
// after the cut one and is still refused. ServiceTwice repeats the name in another case, which
// counts as the same service. In KeyTwice the extra Type falls into the section already open.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDatabaseTest,
    ::testing::Values(RefusedCase{"UnknownKey", "[MARVEXIO]\nImagePath=x\nColour=blue\n"},
                      RefusedCase{"CutAfterType", "[MARVEXIO]\nDisplayName=MARVEXIO\nType=1\n"},
                      RefusedCase{"FirstRecordCut", "[A]\nType=1\n" + FullRecord("MARVEXIO")},
                      RefusedCase{"KeyTwice", FullRecord("MARVEXIO") + "Type=1\n"},
                      RefusedCase{"ServiceTwice", FullRecord("MARVEXIO") + FullRecord("marvexio")},
                      RefusedCase{"NumberUnreadable", "[MARVEXIO]\nDisplayName=M\nType=1\nStart=3\n"
                                                      "ErrorControl=x\nImagePath=i\nRunning=0\n"},
                      RefusedCase{"SectionNameEmpty", "[]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory where the file belongs cannot be read; Windows answers such an open with
// access denied. A FIFO nobody writes is refused as well, at once: reading it would wait for
// ever.
TEST_F(ServiceManagerTest, AnUnreadableDatabaseFailsEveryCallWithAnError) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "directory");
    // Frees the name for either kind of entry; in the second round it is the directory from the
    // first that has to go.
    std::filesystem::remove_all(StatePath("services.ini"));
    if (fifo) {
      ASSERT_EQ(::mkfifo(StatePath("services.ini").c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(StatePath("services.ini"));
    }
    ExpectEveryCallDenied();
  }
}

// Creation uses the manager handle from SetUp, so its error comes from the database and not from a
// bad handle.
void ServiceManagerTest::ExpectEveryCallDenied() {
  EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Create("MARVEXIO", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A change to try under the lock, with the state it needs beforehand. A case that runs must also
// be installed, since starting needs a service handle.
struct LockedChangeCase {
  const char* name;
  bool installed;  // the service exists before the change
  bool running;    // and runs
  // A plain function pointer, so the lambdas below cannot capture and get what they need through
  // the two handles.
  BOOL (*change)(SC_HANDLE manager, SC_HANDLE service);
};
// Lets GoogleTest show a case by its name instead of its raw bytes.
[[maybe_unused]] void PrintTo(const LockedChangeCase& c, std::ostream* os) { *os << c.name; }

class LockedDatabaseTest : public ServiceManagerTest, public ::testing::WithParamInterface<LockedChangeCase> {};

// Another program that keeps the database locked holds a change no longer than the service
// manager's patience: the change fails, naming the lock, and changes nothing. Once the lock is
// free the same change goes through.
TEST_P(LockedDatabaseTest, AChangeGivesUpNamingTheLockAndChangesNothing) {
  const LockedChangeCase& c = GetParam();
  SC_HANDLE service = nullptr;
  if (c.installed) service = Create("MARVEXIO", DriverImage());
  if (c.running) {
    ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  }
  // Read after the preparation, so that creating and starting do not count as the change.
  const auto before = Database();
  {
    // The lock lasts as long as this block; leaving it is what lets the same change succeed below.
    const svc_test::ForeignDatabaseLock lock(StateFolder());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.change(manager_, service));
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DATABASE_LOCKED);
    // The lock is a file of its own beside the database, and the message must give its path.
    EXPECT_EQ(LastErrorMessage(), StatePath("services.lock") + ": locked by another program");
    EXPECT_EQ(Database(), before);
  }
  EXPECT_TRUE(c.change(manager_, service));
  EXPECT_NE(Database(), before);
  CloseServiceHandle(service);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LockedDatabaseTest,
    ::testing::Values(
        LockedChangeCase{"Create", false, false,
                         [](SC_HANDLE manager, SC_HANDLE) -> BOOL {
                           const std::string image = svc_test::DriverImagePath();
                           SC_HANDLE created = CreateServiceA(
                               manager, "MARVEXIO", "MARVEXIO", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                               SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr,
                               nullptr, nullptr);
                           // The caller learns only whether the change worked, so the new handle
                           // is closed here and the service stays.
                           if (created == nullptr) return 0;
                           CloseServiceHandle(created);
                           return 1;
                         }},
        LockedChangeCase{"Start", true, false,
                         [](SC_HANDLE, SC_HANDLE service) { return StartServiceA(service, 0, nullptr); }},
        LockedChangeCase{"Stop", true, true,
                         [](SC_HANDLE, SC_HANDLE service) {
                           SERVICE_STATUS status{};
                           return ControlService(service, SERVICE_CONTROL_STOP, &status);
                         }},
        LockedChangeCase{"Delete", true, false, [](SC_HANDLE, SC_HANDLE service) { return DeleteService(service); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each child creates and deletes a service of its own, over and over; a change written from
// a copy read before the other process's change would lose or bring back a record.
TEST_F(ServiceManagerTest, TwoProcessesKeepEachOthersChanges) {
  constexpr int kRounds = 50;
  auto churn = [&](const char* name) {
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
      SC_HANDLE service = Create(name, "x");
      // The short circuit keeps a null handle from DeleteService; a failed creation counts as one
      // failure, like a failed deletion.
      if (service == nullptr || !DeleteService(service)) ++failures;
      CloseServiceHandle(service);
    }
    return failures;
  };
  // Each waits for the other as long as it takes: on a busy machine one may keep the lock from
  // the other longer than the service manager's patience, which is not what is tested here.
  svc_detail::SetDatabaseLockPatience(std::chrono::minutes(1));
  pid_t children[2] = {};
  const char* names[2] = {"FIRST", "SECOND"};
  for (int i = 0; i < 2; ++i) {
    // A child gets a copy of the parent's memory, so the longer patience set before the fork holds
    // in both.
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    // _exit ends the child without running the exit handlers or destructors it copied from the
    // test process. An exit status keeps only eight bits, so the cap stops a count such as 256
    // from reading as 0.
    if (children[i] == 0) ::_exit(std::min(churn(names[i]), 255));
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed calls in child " << child;
  }
  // Puts the usual patience back for tests that run later in this process.
  svc_detail::SetDatabaseLockPatience(svc_detail::kDatabaseLockPatience);
  // Each successful round deletes what it created, so a record left here was brought back by the
  // other process's write.
  EXPECT_EQ(Database(), "");
}

// EACCES and EPERM share one Windows error, so the mapping cannot be turned back into an errno.
TEST(Win32ErrorFromErrnoTest, MapsTheReasonsTheLayerMeets) {
  const std::pair<int, DWORD> cases[] = {{0, ERROR_SUCCESS},          {ENOENT, ERROR_FILE_NOT_FOUND},
                                         {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},
                                         {ENOSYS, ERROR_NOT_SUPPORTED}, {EIO, ERROR_GEN_FAILURE}};
  for (const auto& [error, expected] : cases) EXPECT_EQ(Win32ErrorFromErrno(error), expected) << error;
}

}  // namespace
