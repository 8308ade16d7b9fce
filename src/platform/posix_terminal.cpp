#include "posix_terminal.h"

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "posix_signals.h"

namespace {

// read() that retries when a signal interrupts it, unless the signal stops the program.
ssize_t ReadSome(int fd, unsigned char* buffer, size_t size) {
  ssize_t n;
  do n = read(fd, buffer, size);
  while (n < 0 && errno == EINTR && PosixSignals::StopSignal() == 0);
  return n;
}

int ReadByte() {
  unsigned char c;
  return ReadSome(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

} // namespace

void PosixTerminal::Write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

int PosixTerminal::ReadKey() {
  std::fflush(stdout);
  termios saved;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return ReadByte();
  termios raw = saved;
  // No line editing or echo; Enter reads as 13, as on the old console. Ctrl+C stays a signal,
  // which ends the read and the program, and the terminal is restored first.
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_iflag &= ~(ICRNL | INLCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = ReadByte();
  if (key == 27) {
    // The rest of a cursor key's sequence arrives with it: take it without waiting.
    raw.c_cc[VMIN] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char rest[16];
    while (ReadSome(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

bool PosixTerminal::IsInteractive() { return isatty(STDOUT_FILENO) == 1; }

void PosixTerminal::ErrorLine(std::string_view line) {
  // Every line names the program, as tools' lines do, whoever wrote it.
  constexpr std::string_view name = "quartermaster: ";
  if (line.substr(0, name.size()) != name) std::fwrite(name.data(), 1, name.size(), stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}
