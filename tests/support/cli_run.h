#pragma once

#include <string>
#include <vector>

#include "cli/save_commands.h"
#include "platform/platform.h"

// One run of the command-line program's answer, as `quartermaster` gives it: standard error
// holds the file layer's notes, then what the command says.
struct CliResult {
  int code = -1;
  std::string out, err;
};

CliResult RunCli(const std::vector<std::string>& args);

// The command on a platform of the caller's (a failing file layer, a directory of its own).
CliResult RunCommand(Platform& p, const SaveCommand& command);

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text);
