#include <cerrno>

#include "platform/svc/FileApi.h"
#include "platform/rtl/WinError.h"
#include "platform/svc/WinSvc.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

class ServiceManagerTest : public svc_test::SimulatedMachine {
 protected:
  void SetUp() override {
    manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override { CloseServiceHandle(manager_); }

  std::string DriverImage() const { return svc_test::DriverImagePath(); }

  SC_HANDLE Create(const std::string& name, const std::string& image) {
    return CreateServiceA(manager_, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                          SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr,
                          nullptr, nullptr);
  }

  SC_HANDLE manager_ = nullptr;
};

TEST_F(ServiceManagerTest, OpeningTheManagerInstallsTheDriverImage) {
  EXPECT_EQ(rtl_test::ReadBytes(StatePath("windows/SYSTEM32/DRIVERS/MARVEXIO.SYS")), "TOLVANE DRIVER MARVEXIO\n");
}

TEST_F(ServiceManagerTest, ServiceLivesThroughInstallStartStopAndDelete) {
  SC_HANDLE service = Create("MARVEXIO", DriverImage());
  ASSERT_NE(service, nullptr);
  const std::string stopped = "[MARVEXIO]\nDisplayName=MARVEXIO\nType=1\nStart=3\nErrorControl=1\nImagePath=" +
                              DriverImage() + "\nRunning=0\n";
  EXPECT_EQ(Database(), stopped);

  ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(Database(), stopped.substr(0, stopped.size() - 2) + "1\n");
  HANDLE device = CreateFileA("\\\\.\\marvexio", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(device));

  SERVICE_STATUS status{};
  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
  EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
  EXPECT_EQ(Database(), stopped);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(DeleteService(service));
  EXPECT_TRUE(CloseServiceHandle(service));
  EXPECT_EQ(Database(), "");
  EXPECT_EQ(OpenServiceA(manager_, "MARVEXIO", SERVICE_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_DOES_NOT_EXIST);
}

TEST_F(ServiceManagerTest, ARunningDriverLeftByAnEarlierRunOpensAgain) {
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
  EXPECT_EQ(Create("marvexio", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_EXISTS);
  EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_NOT_ACTIVE);
  ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  EXPECT_FALSE(DeleteService(service));
  EXPECT_EQ(GetLastError(), ERROR_SERVICE_ALREADY_RUNNING);
  EXPECT_FALSE(ControlService(service, 4, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_SERVICE_CONTROL);
  EXPECT_FALSE(StartServiceA(reinterpret_cast<SC_HANDLE>(manager_), 0, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Create("bad[name]", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_EQ(Create("X", "line\nbreak"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ControlService(service, SERVICE_CONTROL_STOP, nullptr);
  DeleteService(service);
  CloseServiceHandle(service);
  EXPECT_FALSE(CloseServiceHandle(service));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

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
  const auto before = Database();
  EXPECT_FALSE(StartServiceA(service, 0, nullptr));
  EXPECT_EQ(GetLastError(), c.error);
  EXPECT_EQ(Database(), before);
  EXPECT_EQ(CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  CloseServiceHandle(service);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(StartCase{"ImageMissing", nullptr, "sim", ERROR_FILE_NOT_FOUND},
                      StartCase{"ImageOfNoDriver", "MZ\x90\n", "sim", ERROR_BAD_EXE_FORMAT},
                      StartCase{"UnknownPortBackend", "TOLVANE DRIVER MARVEXIO\n", "parallel", ERROR_INVALID_PARAMETER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceManagerTest, ADatabaseNotInItsFormIsRefusedAndKept) {
  const std::string text = "[MARVEXIO]\nImagePath=x\nColour=blue\n";
  rtl_test::WriteBytes(StatePath("services.ini"), text);
  EXPECT_EQ(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(Create("OTHER", DriverImage()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(Database(), text);
}

TEST(Win32ErrorFromErrnoTest, MapsTheReasonsTheLayerMeets) {
  const std::pair<int, DWORD> cases[] = {{0, ERROR_SUCCESS},          {ENOENT, ERROR_FILE_NOT_FOUND},
                                         {EACCES, ERROR_ACCESS_DENIED}, {EPERM, ERROR_ACCESS_DENIED},
                                         {ENOSYS, ERROR_NOT_SUPPORTED}, {EIO, ERROR_GEN_FAILURE}};
  for (const auto& [error, expected] : cases) EXPECT_EQ(Win32ErrorFromErrno(error), expected) << error;
}

}  // namespace
