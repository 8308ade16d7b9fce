/*
 * Runs a thread that turns bytes on the signals' pipe into SDL events, and uses a second pipe to
 * tell that thread to end.
 */
#include "signal_wakeup.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

#include "../posix_signals.h"

namespace {

void PushOnArrival(int arrivals, int stop) {
  for (;;) {
    pollfd fds[] = {{arrivals, POLLIN, 0}, {stop, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents & POLLIN) {
      char bytes[16];
      // Emptying the pipe lets poll sleep again; several waiting bytes become one event.
      while (read(arrivals, bytes, sizeof bytes) > 0) {
      }
      SDL_Event e{};
      e.type = SDL_USEREVENT;
      SDL_PushEvent(&e);
    }
    // A broken pipe stays ready, so carrying on would spin.
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
  }
}

void ClosePipe(int (&fds)[2]) {
  for (int& fd : fds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

} // namespace

void SignalWakeup::Start() {
  const int arrivals = PosixSignals::ArrivalFd();
  if (Running() || arrivals < 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
  // The signals go to the program's own thread, where they cut a blocking read short.
  sigset_t stops, old;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
  // A new thread inherits the mask, so the signals are blocked before it is created and restored
  // afterwards, also when creation fails.
  pthread_sigmask(SIG_BLOCK, &stops, &old);
  try {
    thread_ = std::thread(PushOnArrival, arrivals, stop_[0]);
  } catch (const std::system_error&) {
    ClosePipe(stop_);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void SignalWakeup::Stop() {
  if (!Running()) return;
  const char byte = 0;
  // Joining first ensures the thread no longer polls stop_[0] when ClosePipe closes it.
  if (write(stop_[1], &byte, 1) == 1)
    thread_.join();
  else
    thread_.detach();
  ClosePipe(stop_);
}
