// Runs the editor on the headless backend with a script of clicks and keys read from a file,
// writing PNG screenshots where the script asks for them ("shot FILE").
//
//   replay [--dir DIRECTORY] SCRIPT
//
// The program runs in DIRECTORY (default: the current directory) as its game directory.
// Exit status: the program's own, or 3 when the script ran dry while the program waited.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/program.h"

namespace {
constexpr const char* Usage = "Usage: replay [--dir DIRECTORY] SCRIPT\n";
constexpr const char* Help =
    "Runs the editor without a window on a script of clicks and keys, in DIRECTORY (default:\n"
    "the current directory), writing a PNG where the script says \"shot FILE\". The steps are\n"
    "described in docs/tour.script. Exit status: the editor's own; 2 for a bad script; 3 when\n"
    "the script ran out while the editor waited for input.\n";
} // namespace

int main(int argc, char** argv) {
  std::string dir, scriptPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s", Usage, Help);
      return 0;
    }
    if (arg == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else if (scriptPath.empty() && arg[0] != '-')
      scriptPath = arg;
    else
      scriptPath.clear(), i = argc;
  }
  if (scriptPath.empty()) {
    std::fprintf(stderr, "%s", Usage);
    return 2;
  }
  std::ifstream in(scriptPath);
  if (!in) {
    std::perror(scriptPath.c_str());
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  Script script;
  std::string error;
  if (!ParseScript(text.str(), script, error)) {
    std::fprintf(stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
    return 2;
  }
  HeadlessHost host(std::move(script));
  Platform platform(host);
  if (!dir.empty()) {
    UncheckedIO unchecked(platform);
    platform.ChDir(dir);
    if (unchecked.Result() != 0) {
      std::fprintf(stderr, "replay: no directory %s\n", dir.c_str());
      return 2;
    }
  }
  try {
    int code = RunProgram(platform);
    for (const std::string& line : host.ErrorLines()) std::fprintf(stderr, "%s\n", line.c_str());
    return code;
  } catch (const ScriptRanDry& dry) {
    std::fprintf(stderr, "replay: %s (after %lld ms)\n", dry.what(),
                 static_cast<long long>(host.Millis()));
    return 3;
  }
}
