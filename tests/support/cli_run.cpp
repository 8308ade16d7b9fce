#include "cli_run.h"

#include <sstream>

#include "cli/terminal_run.h"
#include "platform/terminal/terminal_host.h"

CliResult RunCli(const std::vector<std::string>& args) {
  // As the program runs it: the terminal's host, whose lines reach standard error as they
  // come, before what the command says at its end.
  CliResult r;
  std::string notes;
  TerminalHost host([&](std::string_view line) {
    notes.append(line);
    notes += '\n';
  });
  CommandOutput output;
  r.code = RunTerminal(ParseCommandLine(args), host, output);
  r.out = output.out;
  r.err = notes + output.err;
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
