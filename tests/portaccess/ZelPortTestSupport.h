#pragma once
// A simulated machine with the port driver's image installed and a helper that puts the
// driver's service into a given state before the component runs.

#include "platform/svc/WinSvc.h"
#include "portaccess/Port_32.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace portaccess_test {

enum class Service { Absent, Stopped, Running };

class ZelPortMachine : public svc_test::SimulatedMachine {
 protected:
  explicit ZelPortMachine(std::vector<WORD> parallelBases = {0x378}) : SimulatedMachine(std::move(parallelBases)) {}

  // The service as another program would leave it.
  void Prepare(Service state) {
    if (state == Service::Absent) return;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    const std::string image = svc_test::DriverImagePath();
    SC_HANDLE service = CreateServiceA(manager, "MARVEXIO", "MARVEXIO", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    if (state == Service::Running) {
      ASSERT_TRUE(StartServiceA(service, 0, nullptr));
    }
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
  }

  // The service's state as the database holds it.
  Service State() const {
    const auto text = Database().value_or("");
    if (text.find("[MARVEXIO]") == std::string::npos) return Service::Absent;
    return text.find("Running=1") != std::string::npos ? Service::Running : Service::Stopped;
  }

  std::int64_t Now() const { return CurrentClock().TickMs(); }
};

// The component with its driver open on the simulated machine.
class OpenZelPort : public ZelPortMachine {
 protected:
  explicit OpenZelPort(std::vector<WORD> parallelBases = {0x378}) : ZelPortMachine(std::move(parallelBases)) {}
  void SetUp() override {
    ASSERT_TRUE(port_.OpenDriver());
    SimulatedPortSpace().ClearWrites();
  }

  TZelPort port_{nullptr};
};

}  // namespace portaccess_test
