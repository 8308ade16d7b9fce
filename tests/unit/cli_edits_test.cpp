// Edits made on the screens, seen from the command line: a scripted edit and SAVE on the
// headless backend, then --diff of the backup and the saved file names exactly the fields the
// edit changed, and --set with those names and values on the original gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

using Names = std::set<std::string>;
constexpr uint8_t Esc = 27;

struct Press {
  int col, row;
  int buttons = 1;
};

struct ScreenEdit {
  const char* what;
  char screen;      // the key that opens it from the main screen
  std::string keys; // typed on the screen before the presses (the step)
  std::vector<Press> presses;
  Names fields; // as the table names them
};

GameSpec Game() {
  GameSpec g = SmallGame("Edits");
  g.ships = {0x01}; // one sloop: capacity 4, room for 16 more units of cargo
  g.men = 40, g.food = 20, g.cannon = 8;
  g.partyGold = 20480;
  g.level = 1;
  g.towns[0].owner = 0;
  g.towns[1].economy = 64;
  g.towns[2].gold = 50;
  return g;
}

const ScreenEdit Edits[] = {
    {"men raised by one", 'A', "", {{23, 17}}, {"men"}},
    {"food raised by ten", 'A', "2", {{23, 23}}, {"food"}},
    {"party gold lowered by 5120", 'A', "", {{12, 21}}, {"gold"}},
    {"the level raised by the right button", 'A', "", {{10, 8, 2}}, {"level"}},
    {"a ship added in the first empty slot",
     'A',
     "",
     {{53, 8}},
     {"ships", "capacity", "ship.2.type", "ship.2.condition"}},
    {"a ship added and raised to a barque",
     'A',
     "",
     {{53, 8}, {53, 8}, {53, 8}},
     {"ships", "capacity", "ship.2.type", "ship.2.condition"}},
    {"the Spanish-French relation cycled twice",
     'A',
     "",
     {{47, 51}, {47, 51}},
     {"relation.spain.france"}}, // a pair once
    {"town 0 taken by the English", 'T', "", {{20, 6, 2}}, {"town.0.owner"}},
    {"town 1 poorer", 'T', "", {{61, 8}}, {"town.1.economy"}},
    {"town 2 richer, twice", 'T', "", {{72, 10, 2}, {72, 10, 2}}, {"town.2.gold"}},
    {"an edit and its undoing", 'A', "", {{23, 17}, {12, 17}}, {}},
};

class ScreenEdits : public testing::TestWithParam<ScreenEdit> {};

TEST_P(ScreenEdits, DiffNamesTheFieldsAndSetMakesTheSameFile) {
  const ScreenEdit& edit = GetParam();
  GameDir dir;
  const std::vector<uint8_t> original = BuildSave(Game());
  dir.Write("PIRATES0.SAV", original);
  Script script = Started().Key('0').Key(static_cast<uint8_t>(edit.screen)).Keys(edit.keys);
  for (const Press& p : edit.presses) script.Click(8 * p.col + 4, 8 * p.row + 4, p.buttons);
  script.Key(Esc).Key('S').Key(Esc).Key(' ');
  ProgramRun run(dir.Path(), std::move(script));
  ASSERT_EQ(run.Run(), 0);
  ASSERT_TRUE(dir.Exists("PIRATES0.BAK")) << "the save keeps the file as it was";
  ASSERT_EQ(dir.Read("PIRATES0.BAK"), original);

  const CliResult diff =
      RunCli({"--diff", "--json", dir.File("PIRATES0.BAK"), dir.File("PIRATES0.SAV")});
  ASSERT_EQ(diff.code, edit.fields.empty() ? 0 : 1) << diff.err;
  const auto doc = nlohmann::json::parse(diff.out);
  Names names;
  std::vector<std::string> assignments;
  for (const auto& f : doc["fields"]) {
    const std::string name = f["name"];
    names.insert(name);
    if (name == "ships" || name == "capacity") continue; // they follow the ship list
    const auto& value = f["new"]["value"];
    assignments.push_back(name + "=" + (value.is_null() ? std::string("none") : value.dump()));
  }
  EXPECT_EQ(names, edit.fields);
  EXPECT_TRUE(doc["log"].empty());
  EXPECT_TRUE(doc["bytes"].empty()) << doc["bytes"].dump();

  // The same names and values on the original.
  GameDir other;
  other.Write("PIRATES0.SAV", original);
  std::vector<std::string> args = {"--set", other.File("PIRATES0.SAV")};
  args.insert(args.end(), assignments.begin(), assignments.end());
  if (assignments.empty()) return;
  const CliResult set = RunCli(args);
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(other.Read("PIRATES0.SAV"), dir.Read("PIRATES0.SAV"));
  EXPECT_EQ(other.Read("PIRATES0.BAK"), original);
  // It says what changed, in the form --diff lists it.
  EXPECT_EQ(set.out, RunCli({"--diff", dir.File("PIRATES0.BAK"), dir.File("PIRATES0.SAV")}).out);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenEdits, testing::ValuesIn(Edits),
                         [](const testing::TestParamInfo<ScreenEdit>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

} // namespace
