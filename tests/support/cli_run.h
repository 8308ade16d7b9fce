#pragma once

#include <string>
#include <vector>

#include "cli/save_commands.h"
#include "platform/platform.h"

// One run of the command line on a saved game, as the shell runs it; `madeHost` says whether a
// window's host was asked for, which none of --show, --diff and --set may do.
struct CliResult {
  int code = -1;
  std::string out, err;
  bool madeHost = false;
};

CliResult RunCli(const std::vector<std::string>& args);

// The command on a platform of the caller's (a failing file layer, a directory of its own).
CliResult RunCommand(Platform& p, const SaveCommand& command);

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text);
