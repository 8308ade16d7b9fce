#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/save_commands.h"
#include "platform/host.h"

class Platform;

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

// What running from the command line needs of the machine: the host for the chosen window,
// standard output and standard error. A test gives a headless host and keeps the output.
class Launcher {
public:
  virtual Host& MakeHost(bool fullScreen, int scale) = 0;
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
  // The lines of --window-info (how the picture reaches the screen); empty for none.
  virtual std::string VersionDetails() = 0;
  // True when standard output is a terminal that shows colours.
  virtual bool ColourOut() { return false; }
  // Standard input, whole, for a saved game named "-"; false when it cannot be read.
  virtual bool ReadInput(std::string& bytes) {
    bytes.clear();
    return true;
  }
  // False when the terminal's characters are not UTF-8.
  virtual bool Utf8Out() { return true; }
  // Runs --show, --diff or --set on `p`'s files, as RunSaveCommand does; the exit code. The
  // window's program, which is never asked, leaves them out, and with them all their code.
  virtual int RunCommand(Platform& p, const SaveCommand& command, CommandOutput& output) = 0;

protected:
  ~Launcher() = default;
};

// The whole program from its arguments; returns the exit code. Help, version, refusals and
// the commands on saved games need no display and open no window.
int RunCommandLine(const std::vector<std::string>& args, Launcher& launcher);
