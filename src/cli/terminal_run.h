#pragma once

#include "command_line.h"
#include "platform/host.h"

// The command-line program's run of everything not for the window: the help, refusals, and
// --show, --diff and --set on the files of a platform on `host`. Returns the exit code.
int RunTerminal(const CommandLine& c, Host& host, CommandOutput& output);
