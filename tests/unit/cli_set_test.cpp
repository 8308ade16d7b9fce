// --set at and around the bounds of the screens' edit rules, all or nothing, and saved as SAVE
// saves: the backup, a read-only file, a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/files/failing_sys_calls.h"
#include "platform/files/temporaries.h"
#include "platform/headless/headless_host.h"
#include "support/as_nobody.h"
#include "support/cli_run.h"
#include "support/game_dir.h"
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
    // The ends of the numbers a command line can give.
    {"men=-9223372036854775808", false},
    {"men=9223372036854775807", false},
    {"cannon=-9223372036854775808", false},
    {"food=-9223372036854775808", false},
    {"goods=9223372036854775807", false},
    {"men=-99999999999999999999", false},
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
    {"land=12750", true},
    {"land=12800", false},
    {"land=1000", true, "land", 1000},
    {"land=1010", false},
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
    {"ship.4.type=galleon", true, "capacity", 280},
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
    // The towns in the screens' numbers: troops in tens, citizens in hundreds, gold in
    // thousands.
    {"town.0.troops=10", true},
    {"town.0.troops=0", false},
    {"town.0.troops=600", true},
    {"town.0.troops=610", false},
    {"town.0.troops=555", false},
    {"town.0.troops=60", true},
    {"town.0.citizens=200", true},
    {"town.0.citizens=100", false},
    {"town.0.citizens=9900", true},
    {"town.0.citizens=10000", false},
    {"town.0.citizens=1550", false},
    {"town.0.gold=500000", true},
    {"town.0.gold=501000", false},
    {"town.0.gold=0", true},
    {"town.0.gold=-1000", false},
    {"town.0.gold=176", false},
    {"town.0.economy=wealthy", true, "town.0.economy", 3},
    {"town.0.economy=St *", true, "town.0.economy", 0},
    {"town.0.economy=4", false},
    // A value outside its range only moves towards it.
    {"town.1.troops=1000", true},
    {"town.1.troops=2010", false},
    {"town.1.troops=2000", true}, // as it stands: accepted, nothing written
    {"town.town_2.gold=7000", true, "town.2.gold", 7000},
};

// The value of a field in the JSON of --show.
long long ValueOf(const nlohmann::json& doc, const std::string& name) {
  for (const char* group : {"record_fields", "town_table_fields"})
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
      const char first = b.assignment[b.assignment.find('=') + 1];
      if (first == '-' || (first >= '0' && first <= '9')) {
        const bool says =
            r.err.find(" accepts ") != std::string::npos || r.err.find(" in ") != std::string::npos;
        EXPECT_TRUE(says) << "it says the range or the step: " << r.err;
      }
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

// The screens' numbers: a number off the screen's step is refused with the step named, and a
// range is given as the screen shows it.
TEST_F(SetCommand, SpeaksTheScreensNumbers) {
  const struct {
    const char* assignment;
    const char* refusal;
  } cases[] = {
      {"town.0.troops=555", "'town.0.troops=555' is refused: troops go in tens: 550 or 560"},
      {"land=1010", "'land=1010' is refused: land goes in fifties: 1000 or 1050"},
      {"town.0.gold=176", "'town.0.gold=176' is refused: gold goes in thousands: 0 or 1000"},
      {"town.0.citizens=-150",
       "'town.0.citizens=-150' is refused: citizens go in hundreds: -200 or -100"},
      {"land=13000", "'land=13000' is refused: land accepts 0 to 12750 in fifties here"},
      {"town.0.gold=600000",
       "'town.0.gold=600000' is refused: town.0.gold accepts 0 to 500000 in thousands here"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunCli({"--set", file, c.assignment});
    EXPECT_EQ(r.code, 2) << c.assignment;
    EXPECT_EQ(Lines(r.err),
              std::vector<std::string>{"quartermaster: " + file + ": not changed: " + c.refusal});
  }
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
  // And what it changes, it says in the same numbers.
  const CliResult r = RunCli({"--set", file, "town.0.troops=550", "land=1000"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"land: 0 \u2192 1000",
                                                    "town.0.troops (Town 0): 100 \u2192 550"}));
}

// Every refusal, one line each in the order given, the party's bounds counted on the ship
// list as far as it stays whole.
TEST_F(SetCommand, SaysEveryRefusal) {
  const CliResult r = RunCli(
      {"--set", file, "ship.5.type=sloop", "ship.1.type=none", "food=999", "men=1", "mne=3"});
  EXPECT_EQ(r.code, 2);
  const std::string at = "quartermaster: " + file + ": not changed: ";
  EXPECT_EQ(Lines(r.err),
            (std::vector<std::string>{
                at + "'ship.5.type=sloop' is refused: slot 4 stays empty, and ships join only "
                     "in the first empty slot",
                at + "'ship.1.type=none' is refused: the first ship stays",
                at + "'food=999' is refused: food accepts 0 to 100 here",
                at + "'men=1' is refused: men accepts 24 to 700 here",
                at + "no field is named 'mne'; did you mean men?"}));
  EXPECT_EQ(dir.Read("PIRATES1.SAV"), original);
}

TEST_F(SetCommand, TakesTheChangesInTheOrderTheRulesNeed) {
  // The food fits only once the galleon is there, whichever comes first.
  EXPECT_EQ(RunCli({"--set", file, "food=200", "ship.4.type=galleon"}).code, 0);
  // Eight men a ship of the new list: 24 men cannot stand with four ships.
  dir.Write("PIRATES1.SAV", original);
  const CliResult r = RunCli({"--set", file, "men=24", "ship.4.type=pinnace"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("'men=24' is refused: men accepts 32 to 700 here"), std::string::npos)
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

// Written in place (the file has a second link) on a disk that fills after 4096 bytes, where
// putting the old bytes back fails too, as on a copy-on-write file system: the file is
// damaged, and the command says so and where the old bytes are, never "not saved".
TEST_F(SetCommand, ADamagedFileSaysSoAndWhereTheOldBytesAre) {
  ASSERT_EQ(link(file.c_str(), dir.File("second name").c_str()), 0);
  HeadlessHost host;
  Platform p(host);
  FailingSysCalls full;
  full.Arm(0, 0);
  full.FillAfter(4096 + static_cast<long long>(original.size())); // the backup's copy, then 4096
  p.UseSysCalls(full);
  SaveCommand set;
  set.kind = SaveCommand::Set;
  set.files = {file};
  set.assignments = {"men=31"};
  const CliResult r = RunCommand(p, set);
  EXPECT_EQ(r.code, 2);
  const std::string backup = dir.File("PIRATES1.BAK");
  EXPECT_NE(r.err.find(file +
                       ": damaged: the save failed (disk is full) and could not be undone; "
                       "the old bytes are in " +
                       backup + "\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
  EXPECT_NE(dir.Read("PIRATES1.SAV"), original);
  EXPECT_EQ(dir.Read("PIRATES1.BAK"), original);
}

// Started in a current directory that has been deleted, a relative name is refused with one
// line: it never stands for a file in the root.
TEST_F(SetCommand, ACurrentDirectoryThatIsGoneIsRefused) {
  GameDir gone;
  const std::string here = std::filesystem::current_path();
  ASSERT_EQ(chdir(gone.Path().c_str()), 0);
  ASSERT_EQ(rmdir(gone.Path().c_str()), 0);
  HeadlessHost host;
  Platform p(host);
  SaveCommand set;
  set.kind = SaveCommand::Set;
  set.files = {"PIRATES0.SAV"};
  set.assignments = {"men=31"};
  const CliResult r = RunCommand(p, set);
  ASSERT_EQ(chdir(here.c_str()), 0);
  mkdir(gone.Path().c_str(), 0700);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "quartermaster: cannot use the current directory: it has been deleted\n");
  struct stat st;
  EXPECT_NE(stat("/PIRATES0.SAV", &st), 0);
  EXPECT_NE(stat("/PIRATES0.BAK", &st), 0);
}

// A run killed after it gave the file its second name of ours: the next --set takes that name
// away first, then sees the file as it is (one link, the same bytes), and saves the usual way.
TEST_F(SetCommand, AfterAKilledRunTheNextSetSeesNoChange) {
  const std::string left = dir.File(".PIRATES1.BAK.quartermaster-old.Killed0run");
  ASSERT_EQ(link(file.c_str(), left.c_str()), 0);
  const ino_t inode = [&] {
    struct stat st;
    stat(file.c_str(), &st);
    return st.st_ino;
  }();
  const CliResult r = RunCli({"--set", file, "men=31"});
  EXPECT_EQ(r.code, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, inode) << "replaced, not written in place";
  EXPECT_EQ(dir.Read("PIRATES1.BAK"), original);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PIRATES1.BAK", "PIRATES1.SAV"}));
}

// --set killed at every call of its save, and each call failing in each way a disk fails,
// both ways of writing: what the next start's clean-up leaves holds the bytes from before the
// save under a name in sight (unless the save said it kept no backup), the file is whole, the
// exit code and the message say what happened, and no temporary stays.
TEST_F(SetCommand, AtEveryCallOfItsSaveKilledOrFailingNothingIsLost) {
  using Fault = FailingSysCalls::Fault;
  const struct {
    const char* what;
    int error;
    Fault fault;
  } ways[] = {{"killed", EIO, Fault::Stop},  {"ENOSPC", ENOSPC, Fault::Once},
              {"EIO", EIO, Fault::Once},     {"EACCES", EACCES, Fault::Once},
              {"EINTR", EINTR, Fault::Once}, {"a short write", 0, Fault::Short}};
  for (bool inPlace : {false, true}) {
    for (const auto& way : ways) {
      std::vector<std::string> notes;
      auto run = [&](int n, int* count) {
        dir.Write("PIRATES1.SAV", original);
        std::filesystem::remove(dir.File("PIRATES1.BAK"));
        std::filesystem::remove(dir.File("second name"));
        if (inPlace) link(file.c_str(), dir.File("second name").c_str());
        HeadlessHost host;
        Platform p(host);
        FailingSysCalls calls;
        p.UseSysCalls(calls);
        SaveCommand set;
        set.kind = SaveCommand::Set;
        set.files = {file};
        set.assignments = {"men=31"};
        calls.Arm(n, way.error, way.fault);
        const CliResult r = RunCommand(p, set);
        if (count) *count = calls.Count();
        notes = host.ErrorLines();
        return r;
      };
      int count = 0;
      ASSERT_EQ(run(0, &count).code, 0);
      const std::vector<uint8_t> saved = dir.Read("PIRATES1.SAV");
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(std::string(inPlace ? "in place" : "renamed") + ", " + way.what + " at call " +
                     std::to_string(n));
        const CliResult r = run(n, nullptr);
        // The next start: its first save, or its first scan, takes up what is left.
        HostSysCalls host;
        std::vector<DirEntry> entries;
        const int fd = OpenDirectory(host, dir.Path());
        ASSERT_TRUE(ListOpenDirectory(host, fd, entries));
        Temporaries::RemoveStale(host, fd, entries);
        close(fd);
        const std::vector<uint8_t> now = dir.Read("PIRATES1.SAV");
        EXPECT_TRUE(now == original || now == saved) << "whole";
        const bool backedUp = dir.Exists("PIRATES1.BAK") && dir.Read("PIRATES1.BAK") == original;
        const bool told = std::any_of(notes.begin(), notes.end(), [](const std::string& line) {
          return line.find("Cannot keep the backup") != std::string::npos;
        });
        EXPECT_TRUE(now == original || backedUp || told) << r.err;
        if (r.code == 0) {
          EXPECT_EQ(now, saved) << "exit 0 only when saved";
        } else {
          EXPECT_FALSE(r.err.empty()) << "and says why";
        }
        if (now != original) {
          EXPECT_EQ(r.err.find("not saved"), std::string::npos) << "never over a changed file";
        }
        for (const std::string& name : dir.List()) EXPECT_NE(name[0], '.') << name;
      }
    }
  }
}

} // namespace
