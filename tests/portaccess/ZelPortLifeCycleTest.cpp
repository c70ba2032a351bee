#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/rtl/core/WinError.h"
#include "platform/svc/RealPorts.h"
#include "tests/portaccess/ZelPortTestSupport.h"

namespace {

using portaccess_test::Service;

// Whether this process could reach the machine's ports, as the real backend itself finds
// out. It asks in a child, so that this process never holds what the backend is granted.
// When no child can be started the answer is yes: the caller then skips rather than guesses.
bool ProcessMayReachThePorts() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(svc_detail::RealPorts().Acquire() == ERROR_SUCCESS ? 0 : 1);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return true;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct LifeCycleCase {
  const char* name;
  Service before;
  Service whileOpen;
};

class LifeCycleTest : public portaccess_test::ZelPortMachine, public ::testing::WithParamInterface<LifeCycleCase> {};

// The component stops and removes only what it started and installed.
TEST_P(LifeCycleTest, LeavesTheServiceAsFound) {
  const LifeCycleCase& c = GetParam();
  Prepare(c.before);
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  EXPECT_TRUE(port.ActiveHW());
  EXPECT_EQ(State(), c.whileOpen);
  port.CloseDriver();
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(State(), c.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeCycleTest,
                         ::testing::Values(LifeCycleCase{"ServiceAbsent", Service::Absent, Service::Running},
                                           LifeCycleCase{"ServiceStopped", Service::Stopped, Service::Running},
                                           LifeCycleCase{"DriverRunning", Service::Running, Service::Running}),
                         [](const auto& info) { return std::string(info.param.name); });

class ZelPortLifeCycleTest : public portaccess_test::ZelPortMachine {};

TEST_F(ZelPortLifeCycleTest, DestroyClosesTheDriverItInstalled) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* port = new TZelPort(owner.get());
  ASSERT_TRUE(port->OpenDriver());
  port->SetPortB(0x378, 0x03);
  const auto start = Now();
  owner.reset();
  EXPECT_EQ(Now() - start, 800);  // 500 ms of closing, 300 ms of destruction
  EXPECT_EQ(State(), Service::Absent);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x03}}));  // the data register keeps its value
}

TEST_F(ZelPortLifeCycleTest, ClosingTakesHalfASecondAndNothingWhenClosed) {
  TZelPort port(nullptr);
  auto start = Now();
  port.CloseDriver();
  EXPECT_EQ(Now() - start, 0);
  ASSERT_TRUE(port.OpenDriver());
  start = Now();
  port.CloseDriver();
  EXPECT_EQ(Now() - start, 500);
}

TEST_F(ZelPortLifeCycleTest, OpeningTwiceTouchesNothing) {
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  port.SetHardAccess(false);
  port.SetLPTNumber(1);
  const auto database = Database();
  EXPECT_TRUE(port.OpenDriver());
  EXPECT_FALSE(port.HardAccess());  // not cleared again
  EXPECT_EQ(Database(), database);
  port.CloseDriver();
  EXPECT_TRUE(port.HardAccess());
}

TEST_F(ZelPortLifeCycleTest, ReopensAfterClosing) {
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  port.CloseDriver();
  ASSERT_TRUE(port.OpenDriver());
  EXPECT_EQ(State(), Service::Running);
  port.CloseDriver();
  EXPECT_EQ(State(), Service::Absent);
}

TEST_F(ZelPortLifeCycleTest, TwoComponentsShareTheDriverTheFirstInstalled) {
  TZelPort first(nullptr);
  TZelPort second(nullptr);
  ASSERT_TRUE(first.OpenDriver());
  ASSERT_TRUE(second.OpenDriver());
  second.CloseDriver();
  EXPECT_EQ(State(), Service::Running);
  first.CloseDriver();
  EXPECT_EQ(State(), Service::Absent);
}

struct FailureCase {
  const char* name;
  Service before;
  const char* ports;  // PLATFORM_PORTS while opening
  bool imageMissing;  // the service names an image that is not there
};

class OpenFailureTest : public portaccess_test::ZelPortMachine, public ::testing::WithParamInterface<FailureCase> {};

// A driver that cannot start leaves no service behind that was not there before.
TEST_P(OpenFailureTest, FailsQuietlyAndLeavesNothingInstalled) {
  const FailureCase& c = GetParam();
  Prepare(c.before);
  if (c.imageMissing) {
    std::string text = Database().value();
    text.replace(text.find(svc_test::DriverImagePath()), svc_test::DriverImagePath().size(), StatePath("gone.sys"));
    rtl_test::WriteBytes(StatePath("services.ini"), text);
  }
  // An empty database file and none at all both hold no service.
  const auto database = Database().value_or("");
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string(c.ports));
  TZelPort port(nullptr);
  const auto start = Now();
  EXPECT_FALSE(port.OpenDriver());
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(Database().value_or(""), database);
  EXPECT_EQ(port.GetPortB(0x378), 0xFF);
  port.CloseDriver();
  EXPECT_EQ(Now() - start, 0);
  EXPECT_TRUE(Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailureTest,
    ::testing::Values(FailureCase{"BackendUnusableServiceAbsent", Service::Absent, "parallel", false},
                      FailureCase{"BackendUnusableServiceStopped", Service::Stopped, "parallel", false},
                      FailureCase{"ImageMissingServiceStopped", Service::Stopped, "sim", true}),
    [](const auto& info) { return std::string(info.param.name); });

class LockedDatabaseOpenTest : public portaccess_test::ZelPortMachine, public ::testing::WithParamInterface<Service> {};

// Another program that keeps the service database locked fails the open once the service
// manager's patience is over, the last error naming the lock, and the component leaves the
// service as it found it. Once the lock is free the driver opens.
TEST_P(LockedDatabaseOpenTest, FailsNamingTheLockAndLeavesTheServiceAsFound) {
  Prepare(GetParam());
  const auto database = Database().value_or("");
  TZelPort port(nullptr);
  {
    const svc_test::ForeignDatabaseLock lock(StateFolder());
    EXPECT_FALSE(port.OpenDriver());
    EXPECT_EQ(GetLastError(), ERROR_SERVICE_DATABASE_LOCKED);
    EXPECT_EQ(LastErrorMessage(), StatePath("services.lock") + ": locked by another program");
    EXPECT_EQ(Database().value_or(""), database);
  }
  EXPECT_TRUE(port.OpenDriver());
  port.CloseDriver();
  EXPECT_EQ(State(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Services, LockedDatabaseOpenTest, ::testing::Values(Service::Absent, Service::Stopped),
                         [](const auto& info) { return info.param == Service::Absent ? "Absent" : "Stopped"; });

TEST_F(ZelPortLifeCycleTest, AnUnreadableServiceDatabaseFailsTheOpen) {
  std::filesystem::create_directory(StatePath("services.ini"));
  TZelPort port(nullptr);
  EXPECT_FALSE(port.OpenDriver());
  EXPECT_FALSE(port.ActiveHW());
}

TEST_F(ZelPortLifeCycleTest, RealPortsWithoutTheirRightsFailToOpen) {
  if (ProcessMayReachThePorts()) GTEST_SKIP() << "this process may reach the ports";
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string("real"));
  TZelPort port(nullptr);
  EXPECT_FALSE(port.OpenDriver());
  EXPECT_EQ(State(), Service::Absent);
}

struct TableCase {
  const char* name;
  std::vector<WORD> bases;
  BYTE count;
  WORD base;
};

class BiosTableTest : public portaccess_test::ZelPortMachine, public ::testing::WithParamInterface<TableCase> {
 protected:
  BiosTableTest() : ZelPortMachine(GetParam().bases) {}
};

TEST_P(BiosTableTest, SelectsTheFirstPort) {
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  EXPECT_EQ(port.LptCount(), GetParam().count);
  EXPECT_EQ(port.LPTBasePort(), GetParam().base);
  EXPECT_EQ(port.LPTNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BiosTableTest,
                         ::testing::Values(TableCase{"TwoPorts", {0x378, 0x278}, 2, 0x378},
                                           TableCase{"ThreePorts", {0x3BC, 0x378, 0x278}, 3, 0x3BC},
                                           TableCase{"NoPorts", {}, 1, 0x378}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
