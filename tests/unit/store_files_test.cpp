// What the store takes from the game directory: the slot list, the hall of fame, and a load
// that fails or meets a damaged file.
#include <gtest/gtest.h>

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

TEST(LoadSelected, AFailedOrRefusedLoadLeavesTheStoreAsItWas) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder", 7000));
  WriteSlot(dir, 1, SmallGame("Gone Soon", 7100));
  std::vector<uint8_t> huge = BuildSave(SmallGame("Too Big", 9001));
  dir.Write(SlotName(2), huge);
  const std::vector<uint8_t> original = dir.Read(SlotName(0));
  ProgramRun* run = nullptr;
  auto store = [&]() -> TGameStore& { return run->program->Store; };
  ProgramRun r(dir.Path(), Started()
                               .Check([&] { EXPECT_TRUE(store().SlotUsed(2)); })
                               .Key('2')
                               .Check([&] { EXPECT_FALSE(store().IsLoaded()); })
                               .Key('0')
                               .Check([&] {
                                 std::filesystem::remove(dir.File(SlotName(1)));
                                 store().Modified = false;
                               })
                               .DoubleClick(100, 316) // slot 1, listed but gone
                               .Check([&] {
                                 EXPECT_EQ(store().LoadedFile, "PIRATES0.SAV");
                                 EXPECT_EQ(store().CaptainName(), "Ned Colder");
                                 EXPECT_EQ(store().LoadedSize, 7000);
                                 EXPECT_EQ(store().TownBase, 780);
                               })
                               .Key('2')
                               .Check([&] { EXPECT_EQ(store().LoadedSize, 7000); })
                               .Key('S')
                               .Key('X')
                               .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(dir.Read(SlotName(0)), original);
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
                                   EXPECT_EQ(s.LogCount, logCount);
                                   EXPECT_EQ(s.TownCount, 0);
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
