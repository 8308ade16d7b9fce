// What the store takes from the game directory: the slot list, the hall of fame, and a load
// that fails or meets a damaged file.
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "record/alter_screen.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

std::vector<uint8_t> Header(int size, const char* signature = "PIRATES! GOLD") {
  std::vector<uint8_t> b = BuildSave(SmallGame("Someone", size < 800 ? 800 : size));
  b.resize(size);
  std::memcpy(b.data(), signature, 13);
  return b;
}

// Runs the program to the main screen, lets `check` look at the store, and leaves.
void AtMainScreen(const GameDir& dir, const std::function<void(TGameStore&)>& check) {
  ProgramRun* run = nullptr;
  ProgramRun r(dir.Path(), Started().Check([&] { check(run->program->Store); }).Key('X').Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  ASSERT_TRUE(r.host.ScriptFinished());
}

TEST(SlotScan, ListsOnlyLongEnoughFilesWithTheExactSignature) {
  GameDir dir;
  dir.Write(SlotName(0), Header(6000));                  // not longer than 6000
  dir.Write(SlotName(1), Header(6001));                  // one byte more
  dir.Write(SlotName(2), Header(7000, "Pirates! Gold")); // other letter case
  std::vector<uint8_t> full = Header(7000);
  std::memset(full.data() + 14, 'd', 49);
  std::memset(full.data() + 178, 'c', 11);
  dir.Write(SlotName(3), full);
  std::filesystem::create_directory(dir.File(SlotName(5))); // cannot be opened as a file
  dir.Write("pirates6.sav", Header(7000));                  // found whatever its case
  dir.Write(SlotName(7), {});
  AtMainScreen(dir, [](TGameStore& s) {
    const bool used[] = {false, true, false, true, false, false, true, false, false, false};
    for (int n = 0; n < SlotCount; ++n) EXPECT_EQ(s.SlotUsed(n), used[n]) << n;
    EXPECT_EQ(s.SlotDescription[3], std::string(49, 'd'));
    EXPECT_EQ(s.SlotCaptain[3], std::string(11, 'c'));
    EXPECT_EQ(s.SlotCaptain[1], "Someone");
  });
}

TEST(HallOfFame, ReadsWholeRecordsOnly) {
  struct Case {
    int size;
    int count;
  } cases[] = {{0, 0}, {70, 1}, {700, 10}, {701, 0}, {631, 0}, {770, 0}};
  for (const Case& c : cases) {
    GameDir dir;
    std::vector<uint8_t> bytes(c.size, 'x');
    dir.Write("PIRATES.HOF", bytes);
    AtMainScreen(dir, [&](TGameStore& s) { EXPECT_EQ(s.FameCount, c.count) << c.size; });
  }
}

TEST(HallOfFame, TextsAndNumbers) {
  std::vector<uint8_t> b(4 * 70, 'n');
  auto record = [&](int r) { return b.data() + 70 * r; };
  record(0)[0] = 255; // name and remark run to their full lengths
  record(1)[7] = 0;   // a one-letter name
  record(2)[6] = 0;   // a zero first byte is still the first character
  record(2)[8] = 0;
  std::memcpy(record(3) + 38, "Duke^s ^heir\0", 13);
  GameDir dir;
  dir.Write("PIRATES.HOF", b);
  AtMainScreen(dir, [](TGameStore& s) {
    ASSERT_EQ(s.FameCount, 4);
    EXPECT_EQ(s.Fame[0].Number, 255);
    EXPECT_EQ(s.Fame[0].Name, std::string(11, 'n'));
    EXPECT_EQ(s.Fame[0].Remark, std::string(16, 'n'));
    EXPECT_EQ(s.Fame[1].Name, "n");
    EXPECT_EQ(s.Fame[2].Name, std::string("\0n", 2));
    EXPECT_EQ(s.Fame[3].Remark, "Duke's 'heir");
  });
}

// The load checks what the scan checked, on the bytes it reads: a file that changed since the
// scan (the game in the middle of writing it) and is no longer a saved game is not loaded. The
// store stays as it was, the main screen says why until a key, and the list is read again.
TEST(LoadSelected, AFileThatIsNoLongerASaveIsRefusedAndTheListReadAgain) {
  struct Case {
    const char* change;
    std::function<void(const GameDir&)> apply;
    const char* reason;
  };
  const Case cases[] = {
      {"cut short", [](const GameDir& d) { truncate(d.File(SlotName(1)).c_str(), 100); },
       "Not a saved game"},
      {"cut to 6000 bytes", [](const GameDir& d) { truncate(d.File(SlotName(1)).c_str(), 6000); },
       "Not a saved game"},
      {"replaced by another file",
       [](const GameDir& d) { d.Write(SlotName(1), std::vector<uint8_t>(7100, 'x')); },
       "Not a saved game"},
      {"grown past 9000 bytes",
       [](const GameDir& d) { truncate(d.File(SlotName(1)).c_str(), 9001); },
       "Too large to be a saved game"},
      {"removed", [](const GameDir& d) { std::filesystem::remove(d.File(SlotName(1))); },
       "File has gone"},
      {"listed, and over 9000 bytes from the start", [](const GameDir&) {},
       "Too large to be a saved game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameDir dir;
    WriteSlot(dir, 0, SmallGame("Ned Colder", 7000));
    WriteSlot(dir, 1, SmallGame("Changing", 7100));
    if (std::string(c.change).find("from the start") != std::string::npos)
      dir.Write(SlotName(1), BuildSave(SmallGame("Too Big", 9001)));
    const std::vector<uint8_t> original = dir.Read(SlotName(0));
    ProgramRun* run = nullptr;
    auto store = [&]() -> TGameStore& { return run->program->Store; };
    ProgramRun r(dir.Path(),
                 Started()
                     .Key('0')
                     .Check([&] {
                       EXPECT_TRUE(store().SlotUsed(1));
                       c.apply(dir);
                     })
                     .DoubleClick(100, 316) // slot 1, as listed
                     .Check([&] {
                       EXPECT_EQ(run->program->LoadProblem, c.reason);
                       // "Load failed" and the reason, where "Please wait" appears.
                       EXPECT_EQ(run->Pixel(470, 201), 2);
                       EXPECT_GT(run->Count(484, 215, 571, 222, 14), 40);
                       EXPECT_GT(run->Count(420, 229, 635, 236, 14), 30);
                       EXPECT_EQ(store().LoadedFile, "PIRATES0.SAV");
                       EXPECT_EQ(store().CaptainName(), "Ned Colder");
                       EXPECT_EQ(store().Image.Size(), 7000);
                       EXPECT_EQ(store().Image.TownBase(), 780);
                       EXPECT_TRUE(std::equal(original.begin(), original.end(),
                                              store().Image.Bytes().begin()));
                     })
                     .Key(' ')
                     .Check([&] {
                       EXPECT_EQ(run->Count(454, 185, 601, 266, 2), 0) << "the message is gone";
                       EXPECT_GT(run->Count(32, 220, 130, 235, 14), 30) << "the captain stays";
                       // The list as the directory holds it now: a save of at most 9000 bytes
                       // is listed only while it is one.
                       const bool listed = std::string(c.reason) == "Too large to be a saved game";
                       EXPECT_EQ(store().SlotUsed(1), listed);
                       EXPECT_EQ(store().SelectedSlot(), -1);
                     })
                     .Key('S')
                     .Key('X')
                     .Key(' '));
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
    EXPECT_EQ(dir.Read(SlotName(0)), original);
  }
}

TEST(LoadSelected, ADamagedLogCountLeadsNowhereOutsideTheImage) {
  for (uint16_t logCount : {uint16_t{1000}, uint16_t{65535}}) {
    GameDir dir;
    GameSpec g = SmallGame("Damaged", 6500);
    g.missionKind = 3;
    g.missionOrigin = 2;
    g.missionTarget = 250;
    std::vector<uint8_t> b = BuildSave(g);
    b[742] = logCount & 0xFF;
    b[743] = logCount >> 8;
    dir.Write(SlotName(0), b);
    ProgramRun* run = nullptr;
    ProgramRun r(dir.Path(), Started()
                                 .Key('0')
                                 .Check([&] {
                                   const TGameStore& s = run->program->Store;
                                   EXPECT_EQ(s.Image.LogCount(), logCount);
                                   EXPECT_EQ(s.Image.TownCount(), 0);
                                   EXPECT_EQ(s.TownName(0), std::string(15, ' '));
                                 })
                                 .Key('A') // draws the mission's town names
                                 .Key('X')
                                 .Key('X')
                                 .Key(' '));
    run = &r;
    ASSERT_EQ(r.Run(), 0);
  }
}

} // namespace
