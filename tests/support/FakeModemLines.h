#pragma once
// A pseudo-terminal standing in for a USB serial adapter. A pty has no modem lines, so this
// gives one of them some: a test program that links FakeModemLines.cpp has its ioctl in place
// of the C library's, which carries out TIOCMBIS, TIOCMBIC and TIOCMGET on that one tty itself
// and passes every other call on. Once the pty's master is closed its tty is hung up, and the
// line calls fail with EIO as those of an unplugged adapter's tty do.

#include <string>

namespace fake_modem_lines {

// From now on the tty at `path` (a pty's slave) has modem lines, all down; the tty given
// before has none again.
void Give(const std::string& path);
// Its lines as TIOCMGET reports them (TIOCM_DTR, TIOCM_RTS), also as children forked after
// Give left them.
int Lines();

}  // namespace fake_modem_lines
