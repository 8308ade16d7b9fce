#include "posix_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {
// A signal handler can reach nothing but a flag of this kind, and write().
volatile std::sig_atomic_t caught = 0;
int arrivalPipe[2] = {-1, -1};

extern "C" void NoteStopSignal(int signal) {
  caught = signal;
  if (arrivalPipe[1] >= 0) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    // A full pipe already says that a signal came.
    [[maybe_unused]] ssize_t written = write(arrivalPipe[1], &byte, 1);
    errno = saved;
  }
}
} // namespace

void PosixSignals::CatchStopSignals() {
  if (arrivalPipe[0] < 0 && pipe2(arrivalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    arrivalPipe[0] = arrivalPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PosixSignals::StopSignal() { return caught; }

int PosixSignals::ArrivalFd() { return arrivalPipe[0]; }
