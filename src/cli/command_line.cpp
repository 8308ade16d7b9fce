/*
 * Turns the program's arguments into a CommandLine and answers the requests that need no saved
 * game. ParseCommandLine reads one argument after another into a Reading, with TakeOption acting
 * on each long option; rules that span several arguments mostly wait for Finished, so that they
 * hold whatever the order. Finished passes a command on a saved game to SaveCommandOf, which
 * splits the operands into files and assignments. The first refusal ends the parsing and is itself
 * a CommandLine, which AnswerPlainly later prints.
 */
#include "command_line.h"

#include <algorithm>
#include <optional>

#include "ascii_text.h"
#include "game/near_names.h"

#ifndef QM_VERSION
// Must be a string literal, since AnswerPlainly joins it to the literals beside it.
#define QM_VERSION "unknown"
#endif

namespace {

constexpr std::string_view UsageLine =
    "Usage: quartermaster [OPTIONS] [DIRECTORY]\n"
    "       quartermaster --show FILE [--json]\n"
    "       quartermaster --diff OLD NEW [--json]\n"
    "       quartermaster --set FILE NAME=VALUE... [--dry-run] [--json]\n"
    "       quartermaster --fields [FILE] [--json | --complete=WORD]\n";

// The range of --scale is written out here, so it must be changed together with LargestScale.
constexpr std::string_view Help =
    "Shows and edits the saved games of Pirates! Gold in DIRECTORY, the game\n"
    "directory (the current directory when none is given).\n"
    "\n"
    "Options:\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the name, version and licence and exit\n"
    "      --window-info      show how the window presents its picture here and exit\n"
    "      --fullscreen       start in full screen (Alt+Enter switches back)\n"
    "      --scale=N          open the window at N times 640 x 480 (1 to 16)\n"
    "      --last-directory   start in the game directory used last, or at home\n"
    "\n"
    "A saved game on the command line, without a window (FILE - is standard input):\n"
    "      --show=FILE        show the whole game: record, ships, towns and log\n"
    "      --diff=OLD NEW     list the fields that differ, then the other bytes\n"
    "      --set=FILE NAME=VALUE...\n"
    "                         change fields by name as the screens could, and save\n"
    "                         (the backup and safe save of SAVE); one line for each\n"
    "                         refused change, and then nothing is written\n"
    "      --dry-run          with --set: list what would change, write nothing\n"
    "      --fields[=FILE]    every field name with its range, step and words\n"
    "      --json             with --show, --diff, --set or --fields: one JSON\n"
    "                         document\n"
    "      --complete=WORD    with --fields: the shells' completions of WORD, an\n"
    "                         argument of --set, one a line\n"
    "Field names: men, gold, ship.2.type, relation.spain.england, town.12.gold or\n"
    "town.santa_marta.gold; a value is a number or the word a screen shows (frigate,\n"
    "english).\n"
    "\n"
    "Exit codes: 0 done (--diff: the same), 1 --diff: they differ, or no display;\n"
    "2 trouble, with one line on standard error for each: a refused argument, a file\n"
    "not read or not written, an output that cannot be written.\n"
    "\n"
    "Closing the window leaves from any screen, asking first when there are unsaved\n"
    "changes.\n"
    "See quartermaster(6).\n";

// After a refusal, on standard error, whose every line names the program.
constexpr std::string_view SeeHelp = "see 'quartermaster --help' for the usage";

constexpr std::string_view Licence = "Licensed under the MIT licence.\n";

// Starts from a fresh CommandLine, so no option read before the refusal reaches the caller.
CommandLine Refused(std::string line) {
  CommandLine c;
  c.action = CommandLine::Refuse;
  c.refusal = std::move(line);
  return c;
}

// A whole number from 1 to LargestScale, else 0.
int ScaleOf(std::string_view text) {
  // Two digits are enough for LargestScale and keep n from overflowing; "016" is refused for its
  // length alone. "16" gives 1, then 1 * 10 + 6 = 16, while "17" fails the range test below.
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
  // How many of the leading operands are files. For --fields it is 0 or 1, as given, because its
  // file is optional.
  const size_t files = command.kind == SaveCommand::Diff     ? 2
                       : command.kind == SaveCommand::Fields ? std::min<size_t>(operands.size(), 1)
                                                             : 1;
  if (!window.empty())
    return Refused("option '" + window + "' is for the window, and '" + option + "' opens none");
  if (operands.size() < files || (command.kind == SaveCommand::Set && operands.size() < 2)) {
    switch (command.kind) {
    case SaveCommand::Show: return Refused("option '--show' needs a file");
    case SaveCommand::Diff: return Refused("option '--diff' needs two files, OLD and NEW");
    case SaveCommand::Set:
      return Refused(operands.empty() ? "option '--set' needs a file and NAME=VALUE"
                                      : "option '--set' needs NAME=VALUE after the file");
    // Not reached: for --fields the number of files is at most the number of operands, so the
    // condition above is false.
    case SaveCommand::Fields: break;
    }
  }
  // `files` is also the index of the first operand too many: "--show a b" names 'b'. With --set
  // the surplus operands are the assignments.
  if (command.kind != SaveCommand::Set && operands.size() > files)
    return Refused("option '" + option + "' takes " + (files == 1 ? "one file" : "two files") +
                   ", not also '" + operands[files] + "'");
  // The count was checked above, so both ranges are valid. "--set g.sav men=50" gives the file
  // g.sav and the assignment men=50.
  command.files.assign(operands.begin(), operands.begin() + files);
  command.assignments.assign(operands.begin() + files, operands.end());
  // Only --diff has two files, and standard input can be read through just once.
  if (std::count(command.files.begin(), command.files.end(), StandardInput) > 1)
    return Refused("standard input '-' can be only one of the files");
  if (command.kind == SaveCommand::Set && command.files[0] == StandardInput)
    return Refused("option '--set' saves the file it changes, and '-' is none");
  for (const std::string& f : command.files)
    if (f.empty()) return Refused("an empty name is no file: give a saved game's name, or -");
  command.json = json;
  c.action = CommandLine::Command;
  return c;
}

// The options, and whether each takes a value.
struct OptionName {
  std::string_view name;
  // True permits the form NAME=VALUE but does not demand a value; TakeOption decides that, and
  // --fields does without one.
  bool value = false;
};
// ParseCommandLine accepts only names listed here, and TakeOption acts on them. A name added here
// alone would be accepted and do nothing.
constexpr OptionName Options[] = {
    {"--help"},           {"--version"},        {"--window-info"}, {"--fullscreen"},
    {"--scale", true},    {"--last-directory"}, {"--show", true},  {"--diff", true},
    {"--set", true},      {"--json"},           {"--dry-run"},     {"--fields", true},
    {"--complete", true},
};

std::string UnknownOption(const std::string& given) {
  std::string line = "unknown option '" + given + "'";
  // The listed names all begin with two dashes, so a short option such as -x gets no suggestion.
  if (given.rfind("--", 0) != 0) return line;
  std::vector<std::string> names;
  for (const OptionName& o : Options) names.emplace_back(o.name);
  // Leaves out the value, so that "--scal=2" is compared as "--scal".
  const std::string name = given.substr(0, given.find('='));
  // The length counts the dashes: a name of five characters such as "--sat" passes 1, "--scal"
  // with six passes 2.
  return line + DidYouMean(NearNames(name, names, name.size() < 6 ? 1 : 2, 1));
}

// The arguments as they are read: the options taken so far and the operands.
struct Reading {
  CommandLine c;
  bool json = false;
  std::string commandOption, window; // window: the first option of the window
  std::vector<std::string> operands;
  std::optional<std::string> commandValue; // --show=FILE, --diff=OLD, --set=FILE
};

// Takes option `a` (its value after '=' in `value`, or the next argument for --scale); a
// refusal, or nothing when it is taken.
std::optional<CommandLine> TakeOption(Reading& r, const std::string& a,
                                      const std::optional<std::string>& value,
                                      const std::vector<std::string>& args, size_t& i) {
  CommandLine& c = r.c;
  if (a == "--show" || a == "--diff" || a == "--set" || a == "--fields") {
    // Repeating the same option is allowed; only two different commands exclude each other.
    if (!r.commandOption.empty() && r.commandOption != a)
      return Refused("options '" + r.commandOption + "' and '" + a + "' cannot be used together");
    r.commandOption = a;
    c.command.kind = a == "--show"   ? SaveCommand::Show
                     : a == "--diff" ? SaveCommand::Diff
                     : a == "--set"  ? SaveCommand::Set
                                     : SaveCommand::Fields;
    // A second value would silently replace the first file.
    if (value && r.commandValue) return Refused("option '" + a + "' is given its file twice");
    if (value) r.commandValue = value;
  } else if (a == "--json") {
    r.json = true;
  } else if (a == "--dry-run") {
    c.command.dryRun = true;
  } else if (a == "--complete") {
    if (!value && i + 1 == args.size()) return Refused("option '--complete' needs a word");
    // Stepping `i` moves the loop of ParseCommandLine past the word, which is taken as it stands
    // even if it begins with a dash.
    c.command.complete = value ? *value : args[++i];
  } else if (a == "--help" || a == "--version" || a == "--window-info") {
    c.action = a == "--help"      ? CommandLine::Help
               : a == "--version" ? CommandLine::Version
                                  : CommandLine::WindowInfo;
    // Not a refusal, but returning a value ends the reading all the same: later arguments are not
    // looked at and the checks in Finished do not run.
    return c;
  } else if (a == "--fullscreen") {
    c.fullScreen = true;
  } else if (a == "--last-directory") {
    c.lastDirectory = true;
    if (r.window.empty()) r.window = a;
  } else if (a == "--scale") {
    if (!value && i + 1 == args.size()) return Refused("option '--scale' needs a number");
    const std::string number = value ? *value : args[++i];
    c.scale = ScaleOf(number);
    if (r.window.empty()) r.window = "--scale";
    // A scale of 0 elsewhere means the largest that fits, so a number that ScaleOf could not
    // accept must stop here.
    if (c.scale == 0)
      return Refused("option '--scale' takes a whole number from 1 to " +
                     std::to_string(LargestScale) + ", not '" + number + "'");
  }
  return std::nullopt;
}

// What the options and operands read make, once all are read.
CommandLine Finished(Reading& r) {
  CommandLine& c = r.c;
  // The value after '=' goes first wherever its option stood: "new.sav --diff=old.sav" becomes
  // old.sav, new.sav.
  if (r.commandValue) r.operands.insert(r.operands.begin(), *r.commandValue);
  if (c.command.dryRun && c.command.kind != SaveCommand::Set)
    return Refused("option '--dry-run' goes with --set");
  if (c.command.complete && c.command.kind != SaveCommand::Fields)
    return Refused("option '--complete' goes with --fields");
  if (c.command.complete && r.json) return Refused("option '--complete' gives no JSON");
  // With a command the operands are files; beyond this point a single operand is the game
  // directory.
  if (!r.commandOption.empty())
    return SaveCommandOf(c, r.commandOption, r.operands, r.json, r.window);
  if (r.json) return Refused("option '--json' goes with --show, --diff, --set or --fields");
  if (r.operands.size() > 1) return Refused("one directory only, not also '" + r.operands[1] + "'");
  if (r.operands.empty()) return c;
  c.directory = r.operands[0];
  // An empty directory in the result stands for the current one, so an empty argument has to be
  // refused rather than passed on with that meaning.
  if (c.directory.empty())
    return Refused("an empty name is no directory: give one, or none for the current directory");
  if (c.lastDirectory) return Refused("a directory or '--last-directory', not both");
  return c;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  Reading r;
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& given = args[i];
    // A lone "-" is too short to be an option and becomes an operand, the name of standard input.
    // An empty argument lands here too, and the length test keeps given[0] from being read for it.
    if (optionsEnd || given.size() < 2 || given[0] != '-') {
      r.operands.push_back(given);
    } else if (given == "--") {
      // Whatever follows is an operand, so a file whose name begins with a dash can be given.
      optionsEnd = true;
    } else if (given == "-h") {
      r.c.action = CommandLine::Help;
      return r.c;
    } else {
      // Splits at the first '=' only, so a value may hold others. Without one, find gives npos and
      // substr takes the whole argument.
      const size_t eq = given.find('=');
      const std::string a = given.substr(0, eq);
      const OptionName* option = nullptr;
      for (const OptionName& o : Options)
        if (o.name == a) option = &o;
      if (!option) return Refused(UnknownOption(given));
      if (eq != std::string::npos && !option->value)
        return Refused("option '" + a + "' takes no value");
      // Tells "--show=", whose value is empty, from "--show", which has none; SaveCommandOf
      // refuses the empty file name later.
      std::optional<std::string> value;
      if (eq != std::string::npos) value = given.substr(eq + 1);
      if (std::optional<CommandLine> taken = TakeOption(r, a, value, args, i)) return *taken;
    }
  }
  return Finished(r);
}

// Appends to `output`, and leaves `code` untouched when it returns false.
bool AnswerPlainly(const CommandLine& c, CommandOutput& output, int& code) {
  switch (c.action) {
  case CommandLine::Help:
    output.out += UsageLine;
    output.out += Help;
    code = 0;
    return true;
  case CommandLine::Version:
    output.out += "quartermaster " QM_VERSION "\n";
    output.out += Licence;
    code = 0;
    return true;
  case CommandLine::Refuse:
    // The refusal can quote an argument, which may hold characters outside ASCII.
    output.err += "quartermaster: " + (output.ascii ? AsciiText(c.refusal) : c.refusal) + "\n";
    output.err += "quartermaster: " + std::string(SeeHelp) + "\n";
    code = 2;
    return true;
  case CommandLine::Run:
  case CommandLine::WindowInfo:
  // Naming the remaining actions instead of using a default lets a compiler point out an action
  // added later.
  case CommandLine::Command: break;
  }
  return false;
}

// Both files of --diff have to be searched, since either may be standard input.
bool ReadsStandardInput(const CommandLine& c) {
  const auto& files = c.command.files;
  return c.action == CommandLine::Command &&
         std::find(files.begin(), files.end(), StandardInput) != files.end();
}
