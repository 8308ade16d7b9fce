// Quartermaster's window: the editor for the saved games of Pirates! Gold on SDL, run in the
// game directory. The program `quartermaster` starts it for the window and --window-info; it
// answers the whole command line itself as well.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/sdl/sdl_host.h"
#include "shell/command_line.h"
#include "terminal_output.h"

namespace {

class SdlLauncher final : public Launcher {
public:
  Host& MakeHost(bool fullScreen, int scale) override {
    host_ = std::make_unique<SdlHost>(WindowOptions{fullScreen, scale});
    return *host_;
  }
  void Out(std::string_view text) override { streams.Out(text); }
  void Err(std::string_view text) override { streams.Err(text); }
  // How the window will present here, chosen as it would be for a window opened now.
  std::string VersionDetails() override {
    return "presenting through " + SdlHost::PlannedPresenterDescription();
  }
  bool ColourOut() override { return ColourTerminal(); }
  // `quartermaster` runs the commands on saved games itself and starts this program only for
  // the window and --version.
  int RunCommand(Platform&, const SaveCommand&, CommandOutput& output) override {
    output.err += "quartermaster: the window's program shows no saved game on the command line; "
                  "quartermaster itself does\n";
    return 2;
  }

  StandardOutput streams;

private:
  std::unique_ptr<SdlHost> host_;
};

} // namespace

int main(int argc, char** argv) {
  // The character type only, for the window system's texts (the title); numbers and
  // messages stay as they are.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  SdlLauncher launcher;
  const int code = RunCommandLine(args, launcher);
  return launcher.streams.Finish(code);
}
