#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "save_commands.h"

// quartermaster [OPTIONS] [DIRECTORY]
// quartermaster --show FILE [--json] | --diff OLD NEW [--json] | --set FILE NAME=VALUE ...
struct CommandLine {
  enum Action { Run, Help, Version, WindowInfo, Refuse, Command } action = Run;
  std::string directory; // empty: the current directory
  bool fullScreen = false;
  bool lastDirectory = false; // start where the last run found a game (the menu's way)
  int scale = 0;              // 0: the largest that fits
  std::string refusal;        // Refuse: one line naming the argument
  SaveCommand command;        // Command: --show, --diff or --set, which need no window
};

constexpr int LargestScale = 16;

// The arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The answers that need neither a window nor a saved game: the help, --version and a refusal,
// on `output`; false for the rest, which each program answers its own way.
bool AnswerPlainly(const CommandLine& c, CommandOutput& output, int& code);

// True for what the window's program answers: the editor itself, and --window-info, which says
// how the window would present.
inline bool ForTheWindow(const CommandLine& c) {
  return c.action == CommandLine::Run || c.action == CommandLine::WindowInfo;
}

// True when a file of the command is standard input, whose bytes go in `command.input`.
bool ReadsStandardInput(const CommandLine& c);
