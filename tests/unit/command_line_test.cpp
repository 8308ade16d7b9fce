// The command line as a table: arguments -> exit code, the first lines of standard output and
// error, and whether a host was made and a window opened, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "cli/terminal_run.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_host.h"
#include "shell/command_line.h"
#include "support/saves.h"

namespace {

// The command line as the two programs answer it: the window's run for the editor, on a
// headless host of the test's; the terminal's run for the rest.
struct Answer {
  Answer(Script script, HeadlessOptions options) : script_(std::move(script)), options_(options) {}

  int Run(const std::vector<std::string>& args) {
    line = ParseCommandLine(args);
    if (line.action != CommandLine::Run) {
      TerminalHost terminal([&](std::string_view l) { err.append(l) += '\n'; });
      CommandOutput output;
      const int code = RunTerminal(line, terminal, output);
      out += output.out;
      err += output.err;
      return code;
    }
    host = std::make_unique<HeadlessHost>(std::move(script_), options_);
    Platform platform(*host);
    const int code =
        RunWindow(platform, {.directory = line.directory, .lastDirectory = line.lastDirectory});
    for (const std::string& l : host->ErrorLines()) err += l + "\n";
    return code;
  }

  CommandLine line;
  std::string out, err;
  // The launcher keeps ownership and MakeHost hands out a reference, so the host can still be
  // examined after RunCommandLine returns.
  std::unique_ptr<HeadlessHost> host;

private:
  Script script_;
  HeadlessOptions options_;
};

std::string Line(const std::string& text, int n) {
  size_t from = 0;
  for (int i = 0; i < n && from != std::string::npos; ++i) {
    from = text.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos || from >= text.size()) return "";
  return text.substr(from, text.find('\n', from) - from);
}

const std::string Usage = "Usage: quartermaster [OPTIONS] [DIRECTORY]";
const std::string SeeHelp = "quartermaster: see 'quartermaster --help' for the usage";

// Gives each test a directory with a game in slot 0, a subdirectory whose name starts with a dash
// and a plain file. The tests change the working directory of the whole process, so it is noted in
// SetUp and put back in TearDown.
class CommandLineRun : public testing::Test {
protected:
  void SetUp() override {
    WriteSlot(dir, 0, SmallGame("Ned Colder"));
    mkdir(dir.File("-odd").c_str(), 0755);
    dir.Write("plain.txt", {1, 2, 3});
    start = std::filesystem::current_path();
  }
  void TearDown() override { std::filesystem::current_path(start); }

  GameDir dir;
  std::filesystem::path start;
};

TEST_F(CommandLineRun, ArgumentsGiveTheirExitCodeOutputAndWindow) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err; // first lines; "" for none
    bool window;
    bool fullScreen = false;
    int scale = 0;
  };
  const std::string d = dir.Path();
  const Case cases[] = {
      {{d}, 0, "", "", true},
      {{"--fullscreen", d}, 0, "", "", true, true},
      {{"--scale", "3", d}, 0, "", "", true, false, 3},
      {{d, "--scale=1"}, 0, "", "", true, false, 1},
      {{"--", d}, 0, "", "", true},
      {{"-h"}, 0, Usage, "", false},
      {{"--help", "--bogus"}, 0, Usage, "", false},
      {{"--version"}, 0, "quartermaster 1.0", "", false},
      {{"--bogus"}, 2, "", "quartermaster: unknown option '--bogus'", false},
      {{"-x", d}, 2, "", "quartermaster: unknown option '-x'", false},
      {{d, d}, 2, "", "quartermaster: one directory only, not also '" + d + "'", false},
      {{"--scale"}, 2, "", "quartermaster: option '--scale' needs a number", false},
      {{"--scale", "0"},
       2,
       "",
       "quartermaster: option '--scale' takes a whole number from 1 to 16, not '0'",
       false},
      {{"--scale=17"},
       2,
       "",
       "quartermaster: option '--scale' takes a whole number from 1 to 16, not '17'",
       false},
      {{""},
       2,
       "",
       "quartermaster: an empty name is no directory: give one, or none for the current "
       "directory",
       false},
      {{"--shw", "x.sav"},
       2,
       "",
       "quartermaster: unknown option '--shw'; did you mean '--show'?",
       false},
      {{"--versoin"},
       2,
       "",
       "quartermaster: unknown option '--versoin'; did you mean '--version'?",
       false},
      {{"--scael=2"},
       2,
       "",
       "quartermaster: unknown option '--scael=2'; did you mean '--scale'?",
       false},
      {{"--" + std::string(100000, 'x')},
       2,
       "",
       "quartermaster: unknown option '--" + std::string(100000, 'x') + "'",
       false},
      {{"--help=yes"}, 2, "", "quartermaster: option '--help' takes no value", false},
      {{"--fullscreen=1"}, 2, "", "quartermaster: option '--fullscreen' takes no value", false},
      {{"--dry-run", d}, 2, "", "quartermaster: option '--dry-run' goes with --set", false},
      {{"--show", d + "/PIRATES0.SAV", "--complete=men"},
       2,
       "",
       "quartermaster: option '--complete' goes with --fields",
       false},
      {{"--fields", "--json", "--complete=men"},
       2,
       "",
       "quartermaster: option '--complete' gives no JSON",
       false},
      {{"--fields", "--complete"}, 2, "", "quartermaster: option '--complete' needs a word", false},
      {{"--show=" + d + "/PIRATES0.SAV", "--set"},
       2,
       "",
       "quartermaster: options '--show' and '--set' cannot be used together",
       false},
      {{"--diff", "-", "-"},
       2,
       "",
       "quartermaster: standard input '-' can be only one of the files",
       false},
      {{"--set", "-", "men=3"},
       2,
       "",
       "quartermaster: option '--set' saves the file it changes, and '-' is none",
       false},
      {{"--show", ""},
       2,
       "",
       "quartermaster: an empty name is no file: give a saved game's name, or -",
       false},
      {{d + "/PIRATES0.SAV"},
       2,
       "",
       "quartermaster: '" + d + "/PIRATES0.SAV' is not a directory",
       false},
      {{d + "/nothing"}, 2, "", "quartermaster: '" + d + "/nothing' is not a directory", false},
      {{d + "/plain.txt"}, 2, "", "quartermaster: '" + d + "/plain.txt' is not a directory", false},
      {{"--last-directory", d},
       2,
       "",
       "quartermaster: a directory or '--last-directory', not both",
       false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    std::filesystem::current_path("/");
    Answer* self = nullptr;
    int listed = 0;
    // A run checks that the slot list of the game directory shows, then leaves.
    Script script = Script().Key(' ').Check([&] {
      listed = 0;
      for (int x = 32; x < 500; ++x)
        for (int y = 296; y < 304; ++y) listed += self->host->Screen().Get(x, y) == 14;
    });
    script.Key('x').Key(' ');
    Answer launcher(std::move(script), {});
    self = &launcher;
    EXPECT_EQ(launcher.Run(c.args), c.code);
    EXPECT_EQ(Line(launcher.out, 0), c.out);
    EXPECT_EQ(Line(launcher.err, 0), c.err);
    // Every line on standard error names the program. A refused argument is followed by a
    // pointer to --help; a missing directory is one line, or two for a saved game's name, the
    // second a hint of --show.
    for (int n = 0; !Line(launcher.err, n).empty(); ++n)
      EXPECT_EQ(Line(launcher.err, n).rfind("quartermaster: ", 0), 0u) << Line(launcher.err, n);
    bool missing = c.err.find("is not a directory") != std::string::npos;
    const bool save = c.err.find(".SAV'") != std::string::npos;
    if (c.code == 2) {
      EXPECT_EQ(Line(launcher.err, 1),
                !missing ? SeeHelp
                : save   ? "quartermaster: to show a saved game: quartermaster --show " + d +
                             "/PIRATES0.SAV"
                       : "");
    }
    bool opened = launcher.host && launcher.host->WindowWasOpened();
    EXPECT_EQ(opened, c.window);
    if (c.window) {
      EXPECT_GT(listed, 100) << "the slot list of the directory given";
      EXPECT_EQ(launcher.line.fullScreen, c.fullScreen);
      EXPECT_EQ(launcher.line.scale, c.scale);
    }
  }
}

TEST_F(CommandLineRun, ADirectoryWithADashNeedsTheEndOfOptions) {
  std::filesystem::current_path(dir.Path());
  Answer refused({}, {});
  EXPECT_EQ(refused.Run({"-odd"}), 2);
  Answer taken(Script().Key(' ').Key('x').Key(' '), {});
  EXPECT_EQ(taken.Run({"--", "-odd"}), 0);
  EXPECT_TRUE(taken.host->ScriptFinished());
}

TEST_F(CommandLineRun, WithoutADisplayAPipeGetsOnePlainLineAndCodeOne) {
  HeadlessOptions noDisplay;
  noDisplay.openResult = -2;
  noDisplay.interactiveTerm = false;
  Answer piped({}, noDisplay);
  EXPECT_EQ(piped.Run({dir.Path()}), 1);
  ASSERT_EQ(piped.host->ErrorLines().size(), 1u);
  EXPECT_EQ(piped.host->ErrorLines()[0],
            "quartermaster: cannot open the window (no display): This software requires VGA "
            "graphics.");
  EXPECT_EQ(piped.host->TermOutput(), "") << "no escape sequences, no text screen";

  // On a terminal the old failure screen stays, and a key ends it, with the code of a failure.
  noDisplay.interactiveTerm = true;
  Answer terminal(Script().Key(' '), noDisplay);
  EXPECT_EQ(terminal.Run({dir.Path()}), 1) << "a failure, though someone read the screen";
  EXPECT_NE(terminal.host->TermOutput().find("This software requires VGA graphics."),
            std::string::npos);
  EXPECT_TRUE(terminal.host->ErrorLines().empty());
}

// The menu's start: --last-directory opens where an earlier run found a game, at home the first
// time and when that place has gone. Only a directory whose scan listed a game is kept.
TEST_F(CommandLineRun, TheMenuStartsWhereAnEarlierRunFoundAGame) {
  GameDir home, state, elsewhere;
  WriteSlot(elsewhere, 7, SmallGame("Amos Keel"));
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.Path().c_str(), 1);
  HeadlessOptions o;
  o.stateDirectory = state.File("made/quartermaster");
  const std::string kept = o.stateDirectory + "/last-directory";

  // Runs the editor, with a PATH to `typed` when given; returns the digits of the slots that
  // the main screen listed first.
  auto listedAtStart = [&](std::vector<std::string> args, const std::string& typed = "") {
    std::string listed;
    Answer* self = nullptr;
    Script s = Script().Key(' ').Check([&] {
      for (int n = 0; n < 10; ++n) {
        int yellow = 0;
        for (int x = 32; x < 500; ++x)
          for (int y = 296 + 16 * n; y < 304 + 16 * n; ++y)
            yellow += self->host->Screen().Get(x, y) == 14;
        if (yellow > 100) listed += static_cast<char>('0' + n);
      }
    });
    if (!typed.empty()) s.Key('P').Keys(typed + "\r");
    s.Key('x').Key(' ');
    Answer launcher(std::move(s), o);
    self = &launcher;
    EXPECT_EQ(launcher.Run(args), 0);
    EXPECT_TRUE(launcher.host->ScriptFinished());
    EXPECT_TRUE(launcher.host->ErrorLines().empty());
    return listed;
  };

  EXPECT_EQ(listedAtStart({"--last-directory"}), "") << "at home the first time";
  EXPECT_FALSE(std::filesystem::exists(kept)) << "home holds no game";
  EXPECT_EQ(listedAtStart({dir.Path()}), "0") << "from a terminal, the directory given";
  EXPECT_EQ(ReadFile(kept), dir.Path() + "\n");
  EXPECT_EQ(std::filesystem::status(state.File("made")).permissions(),
            std::filesystem::perms::owner_all);
  EXPECT_EQ(listedAtStart({"--last-directory"}, home.Path()), "0");
  EXPECT_EQ(ReadFile(kept), dir.Path() + "\n") << "a directory without a game is not kept";
  EXPECT_EQ(listedAtStart({"--last-directory"}, elsewhere.Path()), "0");
  EXPECT_EQ(ReadFile(kept), elsewhere.Path() + "\n");
  EXPECT_EQ(listedAtStart({"--last-directory"}), "7");
  EXPECT_EQ(Entries(o.stateDirectory), std::vector<std::string>{"last-directory"});

  // FIFOs where the kept file and the old temporary's name were: nothing waits on them, and
  // the path is written as ever.
  std::filesystem::remove(kept);
  ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((kept + ".new").c_str(), 0600), 0);
  EXPECT_EQ(listedAtStart({elsewhere.Path()}), "7");
  EXPECT_EQ(ReadFile(kept), elsewhere.Path() + "\n");
  std::filesystem::remove(kept + ".new");

  // What is kept and cannot be used: at home.
  for (const char* text : {"/no/such/place\n", "relative/path\n", ""}) {
    WriteFile(kept, text);
    EXPECT_EQ(listedAtStart({"--last-directory"}), "") << text;
  }
  // Where nothing can be kept, the editor runs as ever.
  o.stateDirectory = dir.File("plain.txt") + "/quartermaster";
  EXPECT_EQ(listedAtStart({dir.Path()}), "0");

  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

} // namespace
