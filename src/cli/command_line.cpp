#include "command_line.h"

#ifndef QM_VERSION
#define QM_VERSION "unknown"
#endif

namespace {

constexpr std::string_view UsageLine = "Usage: quartermaster [OPTIONS] [DIRECTORY]\n"
                                       "       quartermaster --show FILE [--json]\n"
                                       "       quartermaster --diff OLD NEW [--json]\n"
                                       "       quartermaster --set FILE NAME=VALUE...\n";

constexpr std::string_view Help =
    "Shows and edits the saved games of Pirates! Gold in DIRECTORY, the game directory\n"
    "(the current directory when none is given).\n"
    "\n"
    "Options:\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the name and version and exit\n"
    "      --fullscreen  start in full screen (Alt+Enter switches back)\n"
    "      --scale N     open the window at N times 640 x 480 (1 to 16)\n"
    "      --last-directory\n"
    "                    start in the game directory used last, or at home\n"
    "\n"
    "A saved game on the command line, without a window:\n"
    "      --show FILE   show the whole game: record, ships, relations, towns and log\n"
    "      --diff OLD NEW  list the fields that differ, then the other bytes that differ;\n"
    "                    exit code 0 when the two are the same, 1 when they differ\n"
    "      --set FILE NAME=VALUE...  change fields by name, as the screens could, and save\n"
    "                    (the same backup and safe save as SAVE); nothing is written\n"
    "                    unless every change is allowed\n"
    "      --json        with --show or --diff: one JSON document instead of text\n"
    "Field names: men, gold, ship.2.type, relation.spain.england, town.12.gold or\n"
    "town.havana.gold; a value is a number or the word a screen shows (frigate, english).\n"
    "Trouble gives exit code 2 and one line on standard error for each.\n"
    "\n"
    "Closing the window leaves from any screen, asking first when there are unsaved changes.\n";

CommandLine Refused(std::string line) {
  CommandLine c;
  c.action = CommandLine::Refuse;
  c.refusal = std::move(line);
  return c;
}

// A whole number from 1 to LargestScale, else 0.
int ScaleOf(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= LargestScale ? n : 0;
}

// The file operands of --show, --diff and --set, and the assignments of --set.
CommandLine SaveCommandOf(CommandLine c, const std::string& option,
                          const std::vector<std::string>& operands, bool json,
                          const std::string& window) {
  SaveCommand& command = c.command;
  const size_t files = command.kind == SaveCommand::Diff ? 2 : 1;
  if (!window.empty())
    return Refused("option '" + window + "' is for the window, and '" + option + "' opens none");
  if (json && command.kind == SaveCommand::Set)
    return Refused("option '--json' goes with --show or --diff");
  if (operands.size() < files || (command.kind == SaveCommand::Set && operands.size() < 2)) {
    switch (command.kind) {
    case SaveCommand::Show: return Refused("option '--show' needs a file");
    case SaveCommand::Diff: return Refused("option '--diff' needs two files, OLD and NEW");
    case SaveCommand::Set:
      return Refused(operands.empty() ? "option '--set' needs a file and NAME=VALUE"
                                      : "option '--set' needs NAME=VALUE after the file");
    }
  }
  if (command.kind != SaveCommand::Set && operands.size() > files)
    return Refused("option '" + option + "' takes " + (files == 1 ? "one file" : "two files") +
                   ", not also '" + operands[files] + "'");
  command.files.assign(operands.begin(), operands.begin() + files);
  command.assignments.assign(operands.begin() + files, operands.end());
  for (const std::string& f : command.files)
    if (f.empty()) return Refused("the file name '' is empty");
  command.json = json;
  c.action = CommandLine::Command;
  return c;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  bool haveDirectory = false, optionsEnd = false, json = false;
  std::string commandOption, window; // window: the first option of the window
  std::vector<std::string> operands;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnd && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        optionsEnd = true;
      } else if (a == "--show" || a == "--diff" || a == "--set") {
        if (!commandOption.empty() && commandOption != a)
          return Refused("option '" + a + "' cannot go with '" + commandOption + "'");
        commandOption = a;
        c.command.kind = a == "--show"   ? SaveCommand::Show
                         : a == "--diff" ? SaveCommand::Diff
                                         : SaveCommand::Set;
      } else if (a == "--json") {
        json = true;
      } else if (a == "-h" || a == "--help") {
        c.action = CommandLine::Help;
        return c;
      } else if (a == "--version") {
        c.action = CommandLine::Version;
        return c;
      } else if (a == "--fullscreen") {
        c.fullScreen = true;
      } else if (a == "--last-directory") {
        c.lastDirectory = true;
        if (window.empty()) window = a;
      } else if (a == "--scale" || a.rfind("--scale=", 0) == 0) {
        std::string value;
        if (a == "--scale") {
          if (i + 1 == args.size()) return Refused("option '--scale' needs a number");
          value = args[++i];
        } else {
          value = a.substr(8);
        }
        c.scale = ScaleOf(value);
        if (window.empty()) window = "--scale";
        if (c.scale == 0)
          return Refused("option '--scale' takes a whole number from 1 to " +
                         std::to_string(LargestScale) + ", not '" + value + "'");
      } else {
        return Refused("unknown option '" + a + "'");
      }
    } else {
      operands.push_back(a);
    }
  }
  if (!commandOption.empty()) return SaveCommandOf(c, commandOption, operands, json, window);
  if (json) return Refused("option '--json' goes with --show or --diff");
  for (const std::string& a : operands) {
    if (haveDirectory) return Refused("one directory only, not also '" + a + "'");
    c.directory = a;
    haveDirectory = true;
  }
  if (haveDirectory && c.directory.empty()) return Refused("the directory '' is empty");
  if (haveDirectory && c.lastDirectory)
    return Refused("a directory or '--last-directory', not both");
  return c;
}

bool AnswerPlainly(const CommandLine& c, CommandOutput& output, int& code) {
  switch (c.action) {
  case CommandLine::Help:
    output.out += UsageLine;
    output.out += Help;
    code = 0;
    return true;
  case CommandLine::Version:
    output.out += "quartermaster " QM_VERSION "\n";
    code = 0;
    return true;
  case CommandLine::Refuse:
    output.err += "quartermaster: " + c.refusal + "\n";
    output.err += UsageLine;
    code = 2;
    return true;
  case CommandLine::Run:
  case CommandLine::Command: break;
  }
  return false;
}
