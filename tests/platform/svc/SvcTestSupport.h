#pragma once
// A machine of its own for each test: a fresh state folder (service database and Windows
// directory), the simulated port space reset, and a virtual clock so that pauses take no
// time.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/time/Clock.h"
#include "platform/svc/ServiceDatabase.h"
#include "platform/svc/SimulatedPorts.h"
#include "platform/svc/WinSvc.h"
#include "platform/svc/WindowsDirectory.h"
#include "tests/platform/rtl/RtlTestSupport.h"

namespace svc_test {

// Where the service manager installs the port driver's image, as the original platform
// writes the path.
inline std::string DriverImagePath() {
  std::string windows(GetWindowsDirectoryA(nullptr, 0), '\0');
  windows.resize(GetWindowsDirectoryA(windows.data(), static_cast<UINT>(windows.size())));
  return windows + "\\SYSTEM32\\DRIVERS\\MARVEXIO.SYS";
}

// Installs the port driver from its image and starts it; returns its service handle (null
// after reporting a failure).
inline SC_HANDLE InstallAndStartPortDriver() {
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  const std::string image = DriverImagePath();
  SC_HANDLE service = CreateServiceA(manager, "MARVEXIO", "MARVEXIO", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                     SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  CloseServiceHandle(manager);
  EXPECT_NE(service, nullptr);
  EXPECT_TRUE(service != nullptr && StartServiceA(service, 0, nullptr));
  return service;
}

// The lock on the service database in `stateFolder`, held as another program would hold it
// while this object lives. Meanwhile a change waits for it only briefly, not the service
// manager's whole patience.
class ForeignDatabaseLock {
 public:
  explicit ForeignDatabaseLock(const std::filesystem::path& stateFolder) {
    std::filesystem::create_directories(stateFolder);
    fd_ = ::open((stateFolder / "services.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    svc_detail::SetDatabaseLockPatience(std::chrono::milliseconds(20));
  }
  ~ForeignDatabaseLock() {
    svc_detail::SetDatabaseLockPatience(svc_detail::kDatabaseLockPatience);
    ::close(fd_);
  }
  ForeignDatabaseLock(const ForeignDatabaseLock&) = delete;
  ForeignDatabaseLock& operator=(const ForeignDatabaseLock&) = delete;

 private:
  int fd_ = -1;
};

class SimulatedMachine : public ::testing::Test {
 protected:
  explicit SimulatedMachine(std::vector<WORD> parallelBases = {0x378})
      : stateDir_("PLATFORM_STATE_DIR", state_.Path().string()), ports_("PLATFORM_PORTS", "sim") {
    SimulatedPortSpace().Reset(parallelBases);
    previousClock_ = SetCurrentClock(std::make_unique<VirtualClock>(0));
  }
  ~SimulatedMachine() override { SetCurrentClock(std::move(previousClock_)); }

  std::string StatePath(const std::string& name) const { return state_ / name; }
  std::filesystem::path StateFolder() const { return state_.Path(); }
  std::optional<std::string> Database() const { return rtl_test::ReadBytes(StatePath("services.ini")); }
  std::vector<PortWrite> Writes() const { return SimulatedPortSpace().Writes(); }

 private:
  rtl_test::TempDir state_;
  rtl_test::ScopedEnv stateDir_;
  rtl_test::ScopedEnv ports_;
  std::unique_ptr<Clock> previousClock_;
};

}  // namespace svc_test
