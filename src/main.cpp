// Quartermaster: the editor for the saved games of Pirates! Gold, run in the game directory.
// This program answers the command line that needs no window itself (help, version, refusals,
// and --show, --diff and --set on saved games) on a host of the terminal's, and starts the
// window's program, which links SDL, for the rest. The libraries behind SDL take several
// milliseconds to load at every start, several times what a command on a saved game takes.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/terminal_run.h"
#include "platform/terminal/terminal_host.h"
#include "terminal_output.h"

#ifndef QM_WINDOW_FROM_BIN
#define QM_WINDOW_FROM_BIN "../libexec/quartermaster/quartermaster"
#endif

namespace {

// A little more than any saved game: enough to say that a larger input is none.
constexpr size_t MostInput = 1 << 16;

// Standard input, whole (up to MostInput bytes); false when it cannot be read.
bool ReadInput(std::string& bytes) {
  bytes.assign(MostInput, '\0');
  size_t n = 0;
  while (n < bytes.size()) {
    const ssize_t got = read(STDIN_FILENO, &bytes[n], bytes.size() - n);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) return false;
    if (got > 0) n += static_cast<size_t>(got);
  }
  bytes.resize(n);
  return true;
}

// The window's program: beside this one in the build tree, in libexec once installed.
std::string WindowProgram() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
  const std::string here = dir.substr(0, dir.rfind('/'));
  const std::string built = here + "/window/quartermaster";
  if (access(built.c_str(), X_OK) == 0) return built;
  return here + "/" + QM_WINDOW_FROM_BIN;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  CommandLine line = ParseCommandLine(args);
  if (argc > 0 && ForTheWindow(line)) {
    const std::string window = WindowProgram();
    execv(window.c_str(), argv);
    std::fprintf(stderr, "quartermaster: cannot start %s: %s\n", window.c_str(),
                 std::strerror(errno));
    return 1;
  }
  // The file layer's notes (a backup not kept) reach standard error as they come.
  TerminalHost host;
  CommandOutput output;
  output.colour = ColourTerminal();
  output.ascii = !Utf8Locale();
  StandardOutput streams;
  if (ReadsStandardInput(line) && !ReadInput(line.command.input)) {
    streams.Err(std::string("quartermaster: standard input cannot be read: ") +
                std::strerror(errno) + "\n");
    return streams.Finish(2);
  }
  const int code = RunTerminal(line, host, output);
  streams.Out(output.out);
  streams.Err(output.err);
  return streams.Finish(code);
}
