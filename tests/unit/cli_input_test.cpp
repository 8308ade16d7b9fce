// Bad input to --show, --diff and --set: a clear line on standard error and exit code 2;
// nothing written, no window's host asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/saves.h"

namespace {

// One refused command line and what must come of it; exit code 2 is not kept here, since every row
// expects it. The two flags have defaults, so a row that leaves them out demands exactly one line
// of error and an empty standard output.
struct BadInput {
  std::vector<std::string> args; // "@" stands for the test's directory
  std::string err;               // the first line of standard error
  bool oneLine = true;           // and nothing more (the refusals add the usage)
  bool output = false;           // something shown on standard output all the same
};

// The count is written low byte first: 900 % 256 = 132 goes to 742 and 900 / 256 = 3 to 743, and 3
// * 256 + 132 gives 900 again. The file's length is left alone, so the count claims more entries
// than there is room for, and the messages below report 782.
std::vector<uint8_t> Damaged() {
  std::vector<uint8_t> bytes = BuildSave(SmallGame("Cut"));
  bytes[742] = 900 % 256, bytes[743] = 900 / 256; // a log count that runs past the file
  return bytes;
}

// A trailing "false" lets more lines follow the first, which is still compared whole. "false,
// true" belongs to --show on the cut save, the one row that also prints what could be read; --set
// on the same file must print nothing. The rows share one directory, so each relies on the ones
// before it having left the files alone.
const BadInput Cases[] = {
    {{"--show", "@/none.sav"}, "quartermaster: @/none.sav: no such file"},
    {{"--show", "@/adir"}, "quartermaster: @/adir: is a directory"},
    {{"--show", "@/fifo"}, "quartermaster: @/fifo: is not a regular file"},
    {{"--show", "@/short.sav"},
     "quartermaster: @/short.sav: is not a saved game: 6000 bytes, where a save has more than "
     "6000"},
    {{"--show", "@/other.sav"},
     "quartermaster: @/other.sav: is not a saved game: it does not begin with \"PIRATES! GOLD\""},
    {{"--show", "@/big.sav"},
     "quartermaster: @/big.sav: is larger than any saved game (at most 9000 bytes)"},
    {{"--diff", "@/PIRATES1.SAV", "@/none.sav"}, "quartermaster: @/none.sav: no such file"},
    {{"--show", "@/cut.sav"},
     "quartermaster: @/cut.sav: the log's count, 900, runs past the end of the file: 782 "
     "entries shown",
     false,
     true},
    {{"--set", "@/cut.sav", "men=41"},
     "quartermaster: @/cut.sav: the log's count, 900, runs past the end of the file: 782 "
     "entries shown",
     false},
    {{"--set", "@/PIRATES1.SAV", "mne=41"},
     "quartermaster: @/PIRATES1.SAV: not changed: no field is named 'mne'; did you mean men?"},
    {{"--set", "@/PIRATES1.SAV", "town.town_9.gold=4"},
     "quartermaster: @/PIRATES1.SAV: not changed: no field is named 'town.town_9.gold'; did you "
     "mean town.town_0.gold, town.town_1.gold or town.town_2.gold?"},
    {{"--set", "@/PIRATES1.SAV", "men=701"},
     "quartermaster: @/PIRATES1.SAV: not changed: 'men=701' is refused: men accepts 8 to 700 "
     "here"},
    {{"--set", "@/PIRATES1.SAV", "men"},
     "quartermaster: @/PIRATES1.SAV: not changed: 'men' is not NAME=VALUE"},
    {{"--set", "@/PIRATES1.SAV", "era=3"},
     "quartermaster: @/PIRATES1.SAV: not changed: era is not changed by the screens"},
    {{"--set", "@/PIRATES1.SAV", "ships=2"},
     "quartermaster: @/PIRATES1.SAV: not changed: ships changes only with the ships: set "
     "ship.N.type"},
    {{"--set", "@/PIRATES1.SAV", "ship.1.type=boat"},
     "quartermaster: @/PIRATES1.SAV: not changed: 'boat' is no value of ship.1.type: it takes a "
     "number or one of Pinnace, Sloop, Barque, Cargo Fluyt, Merchantman, Fast Galleon, War "
     "Galleon, Galleon, None"},
    {{"--set", "@/PIRATES1.SAV", "men=41", "MEN=42"},
     "quartermaster: @/PIRATES1.SAV: not changed: men is given twice"},
    {{"--set", "@/none.sav", "men=41"}, "quartermaster: @/none.sav: no such file"},
    {{"--show"}, "quartermaster: option '--show' needs a file", false},
    {{"--show", "@/PIRATES1.SAV", "@/PIRATES1.SAV"},
     "quartermaster: option '--show' takes one file, not also '@/PIRATES1.SAV'",
     false},
    {{"--diff", "@/PIRATES1.SAV"},
     "quartermaster: option '--diff' needs two files, OLD and NEW",
     false},
    {{"--set", "@/PIRATES1.SAV"},
     "quartermaster: option '--set' needs NAME=VALUE after the file",
     false},
    {{"--json", "@"},
     "quartermaster: option '--json' goes with --show, --diff, --set or --fields",
     false},
    {{"--show", "@/PIRATES1.SAV", "--dry-run"},
     "quartermaster: option '--dry-run' goes with --set",
     false},
    {{"--show", "@/PIRATES1.SAV", "--scale", "2"},
     "quartermaster: option '--scale' is for the window, and '--show' opens none",
     false},
    {{"--show", "@/PIRATES1.SAV", "--diff"},
     "quartermaster: options '--show' and '--diff' cannot be used together",
     false},
};

// Used on the arguments and on the expected message alike, so both name the same path. The search
// begins again at the front after each replacement, so dir must hold no '@' itself.
std::string Placed(const std::string& text, const std::string& dir) {
  std::string out = text;
  for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, dir);
  return out;
}

// Every test gets its own directory with one good save, PIRATES1.SAV, and one file for each way a
// file can be unfit.
class CommandInput : public testing::Test {
protected:
  void SetUp() override {
    GameSpec g = SmallGame("Input");
    WriteSlot(dir, 1, g);
    mkdir(dir.File("adir").c_str(), 0755);
    mkfifo(dir.File("fifo").c_str(), 0644);
    std::vector<uint8_t> bytes = BuildSave(g);
    // Exactly 6000 bytes is the longest length still refused as too short. It is cut before the
    // first byte is spoiled below, so its length is the only thing wrong with it.
    dir.Write("short.sav", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6000));
    // A lower-case 'p' is enough: the opening words are compared with case, and the rest of the
    // save stays good.
    bytes[0] = 'p';
    dir.Write("other.sav", bytes);
    // One byte past the 9000 that a save may have.
    g.size = 9001;
    dir.Write("big.sav", BuildSave(g));
    dir.Write("cut.sav", Damaged());
    dir.Write("-odd.sav", BuildSave(SmallGame("Odd")));
  }

  // Every file's bytes, by name.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Snapshot() const {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // A name without a dot (adir, fifo) is listed with no bytes: a directory has none to read, and
    // opening a FIFO for reading would wait for a writer that never comes. The names still count,
    // so a backup or a temporary left behind shows up as a difference.
    for (const std::string& name : dir.List())
      files.emplace_back(name, name.find('.') != std::string::npos ? dir.Read(name)
                                                                   : std::vector<uint8_t>());
    return files;
  }

  GameDir dir;
};

// Each row is run between two snapshots of the directory. Most checks go on after a failure, so
// one run can report several bad rows, each named by its arguments.
TEST_F(CommandInput, IsRefusedWithOneLineAndChangesNothing) {
  for (const BadInput& c : Cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(Placed(a, dir.Path()));
    const auto before = Snapshot();
    const CliResult r = RunCli(args);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 2) << what;
    const std::vector<std::string> err = Lines(r.err);
    // Stops the test here, because err[0] below needs at least one line.
    ASSERT_FALSE(err.empty()) << what;
    EXPECT_EQ(err[0], Placed(c.err, dir.Path())) << what;
    if (c.oneLine) {
      EXPECT_EQ(err.size(), 1u) << what << "\n" << r.err;
    }
    // Holds both ways: output where none is due fails, and so does silence where the row expects
    // output.
    EXPECT_EQ(!r.out.empty(), c.output) << what << "\n" << r.out;
    EXPECT_EQ(Snapshot(), before) << what;
  }
}

// Damage gives exit code 2 but does not hold back the document: the readable log entries are in
// it, the town list is there but empty, and "cut" has as many items as there are lines on standard
// error.
TEST_F(CommandInput, ADamagedSaveShowsWhatTheFileHolds) {
  const CliResult r = RunCli({"--show", "--json", dir.File("cut.sav")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(Lines(r.err).size(), 2u) << r.err; // the log cut, and the town table past the end
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["log"].size(), 782u);
  EXPECT_TRUE(doc["towns"].empty());
  EXPECT_EQ(doc["cut"].size(), 2u);
}

TEST_F(CommandInput, AFileNamedLikeAnOptionFollowsTheEndOfOptions) {
  // The name has to start with '-' to be mistaken for an option, and a path with the directory in
  // front would not, so the test moves into the directory and uses the bare name. It moves back
  // before any check, so a failing one cannot leave later tests in the wrong place.
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const CliResult r = RunCli({"--show", "--", "-odd.sav"});
  // The same name without "--" before it must be read as an option and refused.
  const CliResult option = RunCli({"--show", "-odd.sav"});
  std::filesystem::current_path(start);
  EXPECT_EQ(r.code, 0) << r.err;
  // The captain is on the third line; at() throws if there are fewer, which fails the test instead
  // of reading past the end.
  EXPECT_EQ(Lines(r.out).at(2), "Captain:          Odd");
  EXPECT_EQ(option.code, 2);
  EXPECT_EQ(Lines(option.err).at(0), "quartermaster: unknown option '-odd.sav'");
}

// Needs no saved game, so it does without the fixture. The texts are looked for anywhere in the
// output, which leaves the help's layout and order free to change.
TEST(CommandHelp, ListsTheOptionsOnSavedGames) {
  const CliResult r = RunCli({"--help"});
  EXPECT_EQ(r.code, 0);
  for (const char* option : {"--show FILE", "--diff OLD NEW", "--set FILE NAME=VALUE", "--json"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

} // namespace
