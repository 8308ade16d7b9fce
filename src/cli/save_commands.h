#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// quartermaster --show FILE [--json], --diff OLD NEW [--json], --set FILE NAME=VALUE ...,
// --fields [FILE] [--json]: a
// saved game on the command line, read and written through the same store and file layer as
// the editor's LOAD and SAVE, with no window and no display.
// The file named "-" is standard input.
constexpr std::string_view StandardInput = "-";

struct SaveCommand {
  enum Kind { Show, Diff, Set, Fields } kind = Show;
  std::vector<std::string> files;
  std::vector<std::string> assignments; // --set: NAME=VALUE
  bool json = false;
  bool dryRun = false;                 // --set: say what would change, write nothing
  std::optional<std::string> complete; // --fields: the candidates for this word of --set
  std::string input; // the bytes of standard input, for --show and --diff of the file "-"
};

struct CommandOutput {
  std::string out, err;
  bool colour = false; // standard output is a terminal that shows colours
  bool ascii = false;  // the terminal's characters are not UTF-8: the text in ASCII
};

// Runs the command on `p`'s files; returns the exit code: 0 done (--diff: the games are the
// same), 1 --diff: they differ, 2 trouble (every line of it on `err`).
int RunSaveCommand(Platform& p, const SaveCommand& command, CommandOutput& output);
