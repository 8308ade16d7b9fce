#include "posix_signals.h"

#include <csignal>
#include <initializer_list>

namespace {
// A signal handler can reach nothing but a flag of this kind.
volatile std::sig_atomic_t caught = 0;

extern "C" void NoteStopSignal(int signal) { caught = signal; }
} // namespace

void PosixSignals::CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int PosixSignals::StopSignal() { return caught; }
