/*
 * Runs a private X server as a child process, reads the display number it picks from a pipe and
 * exports it as DISPLAY, which programs started afterwards inherit. The destructor stops and reaps
 * the server.
 */
#include "own_xvfb.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

bool OwnXvfb::Start() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    if (fds[1] != 3) {
      dup2(fds[1], 3);
      close(fds[1]);
    }
    if (fds[0] != 3) close(fds[0]);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With our copy of the write end open, read would not see end of file when the child exits
  // early.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10'000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // Nor a session bus: without this libdbus (under SDL) tries to autolaunch one.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  return true;
}

OwnXvfb::~OwnXvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}
