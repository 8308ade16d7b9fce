/*
 * Runs command lines and save commands inside the test process and gathers exit code and output as
 * data. RunCli hands the arguments to RunCommandLine with a launcher that collects the text, while
 * RunCommand skips the launcher and works on the caller's platform. Lines splits such output for
 * comparison.
 */
#include "cli_run.h"

#include <memory>
#include <sstream>

#include "platform/headless/headless_host.h"
#include "shell/command_line.h"

namespace {

class NoWindowLauncher final : public Launcher {
public:
  // Notes the request and still supplies a working host, without a window.
  Host& MakeHost(bool, int) override {
    made = true;
    host = std::make_unique<HeadlessHost>();
    return *host;
  }
  void Out(std::string_view text) override { out.append(text); }
  void Err(std::string_view text) override { err.append(text); }
  std::string VersionDetails() override { return {}; }
  int RunCommand(Platform& p, const SaveCommand& command, CommandOutput& output) override {
    return RunSaveCommand(p, command, output);
  }

  bool made = false;
  std::string out, err;
  std::unique_ptr<HeadlessHost> host;
};

} // namespace

CliResult RunCli(const std::vector<std::string>& args) {
  NoWindowLauncher launcher;
  CliResult r;
  r.code = RunCommandLine(args, launcher);
  r.out = launcher.out;
  r.err = launcher.err;
  r.madeHost = launcher.made;
  return r;
}

CliResult RunCommand(Platform& p, const SaveCommand& command) {
  CommandOutput output;
  CliResult r;
  r.code = RunSaveCommand(p, command, output);
  r.out = output.out;
  r.err = output.err;
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line, and an empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
