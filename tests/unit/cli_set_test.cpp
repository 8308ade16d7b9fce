// --set at and around the bounds of the screens' edit rules, all or nothing, and saved as SAVE
// saves: the backup, a read-only file, a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/files/failing_sys_calls.h"
#include "platform/headless/headless_host.h"
#include "support/as_nobody.h"
#include "support/cli_run.h"
#include "support/saves.h"

namespace {

// Three ships (sloop, barque, pinnace): capacity 120, of which food, goods, the trade good and
// the cannon take 40; at least 24 men.
GameSpec Baseline() {
  GameSpec g = SmallGame("Bounds");
  g.ships = {0x01, 0x02, 0x00};
  g.men = 30;
  g.food = 20, g.goods = 10, g.tradeGood = 5, g.cannon = 9;
  g.partyGold = 20480, g.personalGold = 5121;
  g.level = 1, g.wounds = 0, g.skill = 1, g.land = 0;
  g.era = 2;
  g.towns[1].troops = 200; // outside the screen's range
  return g;
}

struct Bound {
  std::string assignment;
  bool accepted;
  std::string field = ""; // whose value is checked, when not the assigned name
  long long value = 0;    // the value it then holds, when `field` is given
};

const Bound Bounds[] = {
    {"men=24", true},
    {"men=23", false},
    {"men=700", true},
    {"men=701", false},
    {"level=0", true},
    {"level=Swashbuckler", true, "level", 3},
    {"level=4", false},
    {"wounds=20", true},
    {"wounds=21", false},
    {"skill=5", true},
    {"skill=0", false},
    {"skill=wit & c", true, "skill", 4},
    {"land=255", true},
    {"land=256", false},
    {"title.england=duke", true, "title.england", 9},
    {"title.spain=10", false},
    // Free cargo is 80: 141 more cannon take 70 of it.
    {"cannon=150", true},
    {"cannon=151", false},
    {"food=100", true},
    {"food=101", false},
    {"food=0", true},
    {"food=-1", false},
    {"goods=90", true},
    {"goods=91", false},
    // Party gold moves by 5120, lowered while above 5120, raised while below 994000.
    {"gold=25600", true},
    {"gold=20481", false},
    {"gold=5120", true},
    {"gold=0", false},
    {"gold=998400", true},
    {"gold=1003520", false},
    {"personal_gold=1", true},
    {"personal_gold=0", false},
    // Ships: removed only from the end, after lowering to a Pinnace; added only in the first
    // empty slot, as a Pinnace that may then be raised.
    {"ship.3.type=none", true, "ships", 2},
    {"ship.2.type=none", false},
    {"ship.1.type=none", false},
    {"ship.4.type=pinnace", true, "ships", 4},
    {"ship.4.type=galleon", true, "capacity", 28},
    {"ship.5.type=pinnace", false},
    {"ship.1.type=fast galleon", true, "ship.1.type", 5},
    {"ship.1.type=frigate", false}, // a Frigate only from era 4
    {"ship.1.condition=hull leaking", true, "ship.1.condition", 3},
    {"ship.1.condition=4", false},
    {"ship.4.condition=ok", false},
    {"relation.spain.england=war", true, "relation.england.spain", 255},
    {"relation.spain.england=7", false},
    {"town.0.owner=3", true},
    {"town.0.owner=4", false},
    {"town.0.forts=4", true},
    {"town.0.forts=5", false},
    {"town.0.troops=1", true},
    {"town.0.troops=0", false},
    {"town.0.troops=60", true},
    {"town.0.troops=61", false},
    {"town.0.citizens=2", true},
    {"town.0.citizens=1", false},
    {"town.0.citizens=99", true},
    {"town.0.citizens=100", false},
    {"town.0.gold=500", true},
    {"town.0.gold=501", false},
    {"town.0.gold=0", true},
    {"town.0.gold=-1", false},
    {"town.0.economy=wealthy", true, "town.0.economy", 3},
    {"town.0.economy=St *", true, "town.0.economy", 0},
    {"town.0.economy=4", false},
    // A value outside its range only moves towards it.
    {"town.1.troops=100", true},
    {"town.1.troops=201", false},
    {"town.1.troops=200", true}, // as it stands: accepted, nothing written
    {"town.town_2.gold=7", true, "town.2.gold", 7},
};

// The value of a field in the JSON of --show.
long long ValueOf(const nlohmann::json& doc, const std::string& name) {
  for (const char* group : {"record", "town_table"})
    for (const auto& f : doc[group])
      if (f["name"] == name) return f["value"].is_null() ? -1 : f["value"].get<long long>();
  for (const auto& town : doc["towns"])
    for (const auto& f : town["fields"])
      if (f["name"] == name) return f["value"];
  ADD_FAILURE() << "no field " << name;
  return 0;
}

class SetCommand : public testing::Test {
protected:
  void SetUp() override {
    original = BuildSave(Baseline());
    dir.Write("PIRATES1.SAV", original);
    file = dir.File("PIRATES1.SAV");
  }
  GameDir dir;
  std::vector<uint8_t> original;
  std::string file;
};

TEST_F(SetCommand, TakesWhatTheScreensReachAndNothingElse) {
  for (const Bound& b : Bounds) {
    dir.Write("PIRATES1.SAV", original);
    const CliResult r = RunCli({"--set", file, b.assignment});
    EXPECT_EQ(r.code, b.accepted ? 0 : 2) << b.assignment << "\n" << r.err;
    if (!b.accepted) {
      EXPECT_EQ(dir.Read("PIRATES1.SAV"), original) << b.assignment;
      EXPECT_EQ(Lines(r.err).size(), 1u) << b.assignment;
      continue;
    }
    const size_t eq = b.assignment.find('=');
    const std::string field = b.field.empty() ? b.assignment.substr(0, eq) : b.field;
    const long long value = b.field.empty() ? std::stoll(b.assignment.substr(eq + 1)) : b.value;
    const auto doc = nlohmann::json::parse(RunCli({"--show", "--json", file}).out);
    EXPECT_EQ(ValueOf(doc, field), value) << b.assignment;
    // It says what changed, and it changed something only when the value was another.
    EXPECT_EQ(!r.out.empty(), dir.Read("PIRATES1.SAV") != original) << b.assignment;
  }
}

TEST_F(SetCommand, IsAllOrNothing) {
  const CliResult r = RunCli({"--set", file, "men=31", "level=9"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(Lines(r.err),
            std::vector<std::string>{"quartermaster: " + file +
                                     ": not changed: 'level=9' is refused: level accepts "
                                     "Apprentice, Journeyman, Adventurer or Swashbuckler here"});
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PIRATES1.SAV"});
}

TEST_F(SetCommand, TakesTheChangesInTheOrderTheRulesNeed) {
  // The food fits only once the galleon is there, whichever comes first.
  EXPECT_EQ(RunCli({"--set", file, "food=200", "ship.4.type=galleon"}).code, 0);
  // A ship added raises the men to eight a ship: 24 men cannot stand with four ships.
  dir.Write("PIRATES1.SAV", original);
  const CliResult r = RunCli({"--set", file, "men=24", "ship.4.type=pinnace"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("'men=24' does not hold with the other changes: men becomes 32"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
}

TEST_F(SetCommand, KeepsTheBackupAsSaveDoes) {
  ASSERT_EQ(RunCli({"--set", file, "men=31"}).code, 0);
  const std::vector<uint8_t> first = dir.Read("PIRATES1.SAV");
  EXPECT_EQ(dir.Read("PIRATES1.BAK"), original);
  // Each run is a run of its own: its first save keeps the file as that run found it.
  ASSERT_EQ(RunCli({"--set", file, "men=32"}).code, 0);
  EXPECT_EQ(dir.Read("PIRATES1.BAK"), first);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PIRATES1.BAK", "PIRATES1.SAV"}));
  // Values that are already there change nothing and write nothing.
  const CliResult same = RunCli({"--set", file, "men=32"});
  EXPECT_EQ(same.code, 0);
  EXPECT_TRUE(same.out.empty());
  EXPECT_EQ(dir.Read("PIRATES1.BAK"), first);
}

// The save's notes reach standard error as the window's program writes them there: a backup
// that could not be kept is said, and the game is saved.
TEST_F(SetCommand, SaysOnStandardErrorThatNoBackupWasKept) {
  std::filesystem::create_directory(dir.File("PIRATES1.BAK"));
  const CliResult r = RunCli({"--set", file, "men=31"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "Cannot keep the backup " + dir.File("PIRATES1.BAK") + ": Is a directory\n");
  EXPECT_EQ(Lines(r.out).at(0), "men: 30 → 31");
  EXPECT_NE(dir.Read("PIRATES1.SAV"), original);
}

TEST_F(SetCommand, AReadOnlyFileStaysAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to nobody";
  chmod(dir.Path().c_str(), 0777);
  chown(file.c_str(), 65534, 65534);
  chmod(file.c_str(), 0444);
  const int code = AsNobody([&] {
    const CliResult r = RunCli({"--set", file, "men=31"});
    // The file layer's line, as the window writes it, then the command's.
    const bool said = r.err == "Cannot save " + file +
                                   ": Permission denied\nquartermaster: " + file +
                                   ": not saved: File is read-only\n";
    return r.code == 2 && said ? 2 : 3;
  });
  if (code < 0) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(code, 2);
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PIRATES1.SAV"});
}

TEST_F(SetCommand, AFullDiskLeavesTheFileAndSaysSo) {
  HeadlessHost host;
  Platform p(host);
  FailingSysCalls full;
  full.Arm(1, ENOSPC, FailingSysCalls::Fault::Stop, "write");
  p.UseSysCalls(full);
  SaveCommand set;
  set.kind = SaveCommand::Set;
  set.files = {file};
  set.assignments = {"men=31"};
  const CliResult r = RunCommand(p, set);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "quartermaster: " + file + ": not saved: Disk is full\n");
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PIRATES1.SAV"});
}

} // namespace
