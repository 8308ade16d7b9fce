// Quartermaster: the editor for the saved games of Pirates! Gold, run in the game directory.
// This program answers the command line that needs no window itself (help, version, refusals,
// and --show, --diff and --set on saved games) and starts the window's program, which links SDL,
// for the rest. The libraries behind SDL take several milliseconds to load at every start,
// several times what a command on a saved game takes.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/headless/headless_host.h"
#include "shell/command_line.h"
#include "terminal_output.h"

#ifndef QM_WINDOW_FROM_BIN
#define QM_WINDOW_FROM_BIN "../libexec/quartermaster/quartermaster"
#endif

namespace {

constexpr size_t MostInput = 1 << 16;

class ConsoleLauncher final : public Launcher {
public:
  // Never asked for: every command that opens the window runs the window's program. Should it
  // be, the program ends as it does without a display.
  Host& MakeHost(bool, int) override {
    HeadlessOptions noDisplay;
    noDisplay.openResult = -2;
    noDisplay.interactiveTerm = false;
    host_ = std::make_unique<HeadlessHost>(Script(), noDisplay);
    return *host_;
  }
  void Out(std::string_view text) override { streams.Out(text); }
  void Err(std::string_view text) override { streams.Err(text); }
  std::string VersionDetails() override { return {}; }
  int RunCommand(Platform& p, const SaveCommand& command, CommandOutput& output) override {
    return RunSaveCommand(p, command, output);
  }
  bool ColourOut() override { return ColourTerminal(); }
  bool Utf8Out() override { return Utf8Locale(); }
  bool ReadInput(std::string& bytes) override {
    // A little more than any saved game: enough to say that a larger input is none.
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

  StandardOutput streams;

private:
  std::unique_ptr<HeadlessHost> host_;
};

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
  const CommandLine line = ParseCommandLine(args);
  if (argc > 0 && (line.action == CommandLine::Run || line.action == CommandLine::WindowInfo)) {
    const std::string window = WindowProgram();
    execv(window.c_str(), argv);
    std::fprintf(stderr, "quartermaster: cannot start %s: %s\n", window.c_str(),
                 std::strerror(errno));
    return 1;
  }
  ConsoleLauncher launcher;
  const int code = RunCommandLine(args, launcher);
  return launcher.streams.Finish(code);
}
