#include "platform/ui/app/ShutdownSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/rtl/threads/CloseDeadline.h"
#include "platform/rtl/threads/ShutdownRequest.h"
#include "platform/ui/app/Forms.h"

namespace {

constexpr int kShutdownSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes to this pipe (a signal handler may do little else); the interface
// thread reads it through a socket notifier.
int SignalPipe[2] = {-1, -1};

void NoteSignal(int signal) {
  const int saved = errno;
  // Seen at once by any wait on a device, which the interface thread may be in.
  RequestShutdown();
  const char number = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &number, 1);
  errno = saved;
}

void CloseMainForm() {
  char numbers[16];
  while (read(SignalPipe[0], numbers, sizeof numbers) > 0) {
  }
  if (!Application) return;
  // A box waiting for its answer before the message loop has started would outlive the
  // quit, which only ends a running loop: it is answered.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  // Before the first window exists the message loop is simply not entered.
  if (Application->MainForm) {
    Application->MainForm->Close();
  } else {
    Application->Terminate();
  }
}

}  // namespace

void CatchShutdownSignals() {
  if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  GuardCloseDeadline();
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t caught;
  sigemptyset(&caught);
  for (int signal : kShutdownSignals) {
    sigaction(signal, &action, nullptr);
    sigaddset(&caught, signal);
  }
  // Signals the program was started with blocked would never reach it; one already waiting
  // is noted now.
  sigprocmask(SIG_UNBLOCK, &caught, nullptr);
}

void CloseMainFormOnShutdownSignals() {
  CatchShutdownSignals();
  if (SignalPipe[0] < 0) return;
  // A signal noted before the application existed waits in the pipe: the notifier sees it
  // once the message loop runs.
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { CloseMainForm(); });
}
