// Quartermaster's window: the editor for the saved games of Pirates! Gold on SDL, run in the
// game directory. The program `quartermaster` starts it for the window and --window-info; it
// answers the help, --version and refusals itself as well.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_host.h"
#include "shell/command_line.h"
#include "terminal_output.h"

int main(int argc, char** argv) {
  // The character type only, for the window system's texts (the title); numbers and
  // messages stay as they are.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine c = ParseCommandLine(args);
  CommandOutput output;
  int code = 0;
  if (c.action == CommandLine::Run) {
    SdlHost host(WindowOptions{c.fullScreen, c.scale});
    Platform platform(host);
    return RunWindow(platform, {.directory = c.directory, .lastDirectory = c.lastDirectory});
  }
  if (c.action == CommandLine::WindowInfo) {
    // How the window will present here, chosen as it would be for a window opened now.
    output.out += "presenting through " + SdlHost::PlannedPresenterDescription() + "\n";
  } else if (!AnswerPlainly(c, output, code)) {
    // `quartermaster` runs the commands on saved games itself.
    output.err += "quartermaster: the window's program shows no saved game on the command line; "
                  "quartermaster itself does\n";
    code = 2;
  }
  StandardOutput streams;
  streams.Out(output.out);
  streams.Err(output.err);
  return streams.Finish(code);
}
