#pragma once

#include <memory>
#include <string>

#include "platform/comm/SerialPort.h"

namespace comm_detail {

// A tty of the machine. Null, with the thread's last error set (naming the tty), when it
// cannot be opened as a port whose modem lines can be set.
std::shared_ptr<SerialPort> OpenTermiosPort(const std::string& name, const std::string& device);

}  // namespace comm_detail
