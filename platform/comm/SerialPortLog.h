#pragma once

#include <memory>
#include <string>

#include "platform/comm/SerialPort.h"

namespace comm_detail {

// A virtual port that appends each modem-line change to `logFile` as
// "YYYY-MM-DDTHH:MM:SS.mmmZ COMn DTR on", timed by the platform clock. Closing it takes the
// raised lines down (and logs that), as closing a real port does. `failSpec` is the fault
// list of PLATFORM_SERIAL_FAIL (see WinComm.h); empty for none. Null, with the thread's last
// error set, when the port does not open.
std::shared_ptr<SerialPort> OpenLogPort(const std::string& name, const std::string& logFile,
                                        const std::string& failSpec);

}  // namespace comm_detail
