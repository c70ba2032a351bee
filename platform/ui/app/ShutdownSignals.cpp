#include "platform/ui/app/ShutdownSignals.h"

#include <fcntl.h>
#include <pthread.h>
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

sigset_t ShutdownSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kShutdownSignals) sigaddset(&set, signal);
  return set;
}

// Unix programs keep an interrupt or a hang-up they inherit ignored: that is how nohup, and a
// shell starting a background job, ask them to outlive a logout or a Ctrl+C.
bool KeepsInheritedIgnore(int signal) {
  if (signal == SIGTERM) return false;
  struct sigaction inherited {};
  return sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN;
}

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

void HoldShutdownSignals() {
  const sigset_t held = ShutdownSignalSet();
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void CatchShutdownSignals() {
  if (SignalPipe[0] >= 0 || pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The guard's thread starts with the signals blocked and keeps them so: they go to the
  // threads that run the program.
  HoldShutdownSignals();
  GuardCloseDeadline();
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kShutdownSignals) {
    if (!KeepsInheritedIgnore(signal)) sigaction(signal, &action, nullptr);
  }
  // Signals held since the start, or blocked by whoever started the program, would never
  // reach it otherwise; one already waiting is noted now (an ignored one is dropped). The
  // threads the program starts from here on, and the programs they start, take them too.
  const sigset_t caught = ShutdownSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

void CloseMainFormOnShutdownSignals() {
  CatchShutdownSignals();
  if (SignalPipe[0] < 0) return;
  // A signal noted before the application existed waits in the pipe: the notifier sees it
  // once the message loop runs.
  auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { CloseMainForm(); });
}
