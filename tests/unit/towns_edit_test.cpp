// Editing on the towns screen: each value's steps at and around its bounds, presses that miss,
// rows without a town, and hostile tables under random presses and keys.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "game/town_records.h"
#include "support/program_run.h"
#include "support/saves.h"
#include "support/towns_view.h"

namespace {

constexpr uint8_t Marker = 13;
constexpr int Left = 1, Right = 2, Both = 3;

// One press on town 3's row (list row 3) or near it, with the field's value before and after.
struct Edit {
  const char* what;
  int field; // TownField::Gold is the 16-bit gold
  int before;
  int col, buttons;
  int after;
  int row = ListCellRow(3);
};

void SetField(TGameStore& store, int town, int field, int value) {
  if (field == TownField::Gold)
    SetTownGold(store.Image, town, static_cast<int16_t>(value));
  else
    SetTownByte(store.Image, town, field, static_cast<uint8_t>(value));
}

TEST(TownsEditing, StepsStayInsideTheirBoundsAndRepaintOnlyTheirRow) {
  using namespace TownField;
  const Edit edits[] = {
      {"forts 0 left", Forts, 0, 32, Left, 0},
      {"forts 3 right", Forts, 3, 32, Right, 4},
      {"forts 4 both", Forts, 4, 32, Both, 4},
      {"forts 4 left", Forts, 4, 32, Left, 3},
      {"owner 3 right", Owner, 3, 20, Right, 3},
      {"owner 0 left", Owner, 0, 23, Left, 0},
      {"owner 3 left, right of Dutch", Owner, 3, 26, Left, 2},
      {"owner 9 left, towards the nations", Owner, 9, 20, Left, 8},
      {"owner 9 right", Owner, 9, 20, Right, 9},
      {"troops 0 left", Troops, 0, 41, Left, 0},
      {"troops 0 right", Troops, 0, 43, Right, 1},
      {"troops 1 left", Troops, 1, 42, Left, 1},
      {"troops 60 right", Troops, 60, 42, Right, 60},
      {"troops 200 right", Troops, 200, 42, Right, 200},
      {"troops 200 left", Troops, 200, 42, Left, 199},
      {"citizens 2 left", Citizens, 2, 51, Left, 2},
      {"citizens 99 right", Citizens, 99, 54, Right, 99},
      {"citizens 100 left", Citizens, 100, 54, Left, 99},
      {"citizens 50 right", Citizens, 50, 51, Right, 51},
      {"economy 191 right", Economy, 191, 61, Right, 255},
      {"economy 192 right", Economy, 192, 67, Right, 192},
      {"economy 70 left", Economy, 70, 64, Left, 6},
      {"economy 63 left", Economy, 63, 64, Left, 63},
      {"gold 499 right", Gold, 499, 72, Right, 500},
      {"gold 500 right", Gold, 500, 78, Right, 500},
      {"gold 0 left", Gold, 0, 75, Left, 0},
      {"gold 1 left", Gold, 1, 75, Left, 0},
      {"gold -1 left", Gold, -1, 75, Left, -1},
      {"gold -1 right", Gold, -1, 75, Both, 0},
      {"gold 600 left", Gold, 600, 75, Left, 599},
      {"gold 255 right", Gold, 255, 75, Right, 256},
      // Presses beside the value columns and between or outside the rows.
      {"column 19", Owner, 1, 19, Right, 1},
      {"column 27", Owner, 1, 27, Right, 1},
      {"column 31", Forts, 2, 31, Right, 2},
      {"column 33", Forts, 2, 33, Right, 2},
      {"column 40", Troops, 5, 40, Right, 5},
      {"column 44", Troops, 5, 44, Right, 5},
      {"column 50", Citizens, 5, 50, Right, 5},
      {"column 55", Citizens, 5, 55, Right, 5},
      {"column 60", Economy, 5, 60, Right, 5},
      {"column 68", Economy, 5, 68, Right, 5},
      {"column 71", Gold, 5, 71, Right, 5},
      {"column 79", Gold, 5, 79, Right, 5},
      {"odd row below", Forts, 2, 32, Right, 2, ListCellRow(3) + 1},
      {"odd row above", Forts, 2, 32, Right, 2, ListCellRow(3) - 1},
  };
  GameDir dir;
  WriteSlot(dir, 0, TownsGame(30, 2));
  ProgramRun* run = nullptr;
  auto store = [&]() -> TGameStore& { return run->program->Store; };
  SaveImage before;
  Script s = Started().Key('0').Key('T');
  for (const Edit& e : edits) {
    s.Check([&, e] {
       SetField(store(), 3, e.field, e.before);
       store().Modified = false;
       before = store().Image;
       // Marks on the bottom pixel row of the bands of rows 2, 3 and 4.
       for (int j : {2, 3, 4}) run->platform.PutPixel(9, ListRowY(j) + 4, Marker);
     })
        .Click(CellCentre(e.col), CellCentre(e.row), e.buttons)
        .Check([&, e] {
          SCOPED_TRACE(e.what);
          const bool changes = e.after != e.before;
          SaveImage expected = before;
          TGameStore& st = store();
          std::swap(st.Image, expected);
          SetField(st, 3, e.field, e.after);
          std::swap(st.Image, expected);
          EXPECT_EQ(st.Image, expected);
          EXPECT_EQ(st.IsModified(), changes);
          const Framebuffer& screen = run->host.Screen();
          EXPECT_EQ(screen.Get(9, ListRowY(3) + 4) != Marker, changes) << "row 3 repainted";
          EXPECT_EQ(screen.Get(9, ListRowY(2) + 4), Marker);
          EXPECT_EQ(screen.Get(9, ListRowY(4) + 4), Marker);
        });
  }
  // The last press changed nothing, so leaving asks no question.
  s.Key('X').Key('X').Key(' ');
  ProgramRun r(dir.Path(), s);
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
}

// Presses in the first and last cell rows of the list and just outside it.
TEST(TownsEditing, OnlyTheTwentyThreeRowsTakePresses) {
  GameDir dir;
  WriteSlot(dir, 0, TownsGame(30));
  ProgramRun* run = nullptr;
  auto forts = [&](int town) {
    return TownByte(run->program->Store.Image, town, TownField::Forts);
  };
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Key('T')
                               .Click(CellCentre(32), CellCentre(5), Right)
                               .Click(CellCentre(32), CellCentre(51), Right)
                               .Check([&] { EXPECT_FALSE(run->program->Store.IsModified()); })
                               .Click(CellCentre(32), CellCentre(6), Left)
                               .Click(CellCentre(32), CellCentre(50), Left)
                               .Check([&] {
                                 EXPECT_EQ(forts(0), 0) << "town 0 in cell row 6";
                                 EXPECT_EQ(forts(22), 0) << "town 22 in cell row 50";
                                 EXPECT_TRUE(run->program->Store.IsModified());
                               })
                               .Key('X')
                               .Key('X')
                               .Key('N')
                               .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
}

// Rows past the town count, and towns whose records run past the end of the file, are blank
// and take no presses, even where the bytes behind them look like towns.
TEST(TownsEditing, RowsWithoutATownStayBlankAndTakeNoPresses) {
  struct Case {
    const char* what;
    int townCount, logCount;
    int firstBlank; // the first list row without a town
  } cases[] = {{"ten towns", 10, 0, 11},
               // The table starts at 6476 of 7000 bytes: records 0 to 5 fit.
               {"the table runs past the file", 30, 712, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSpec game = TownsGame(30, c.logCount);
    game.townCountByte = c.townCount;
    game.treasureFleetTown = 20;
    GameDir dir;
    WriteSlot(dir, 0, game);
    const std::vector<uint8_t> bytes = dir.Read(SlotName(0));
    ProgramRun* run = nullptr;
    Script s = Started().Key('0').Key('T');
    for (int j = c.firstBlank; j < 23; ++j)
      for (int col : {20, 32, 42, 52, 64, 75})
        s.Click(CellCentre(col), CellCentre(ListCellRow(j)), Right);
    s.Check([&] {
       const TGameStore& st = run->program->Store;
       EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), st.Image.Bytes().begin()));
       EXPECT_FALSE(st.IsModified());
       const Framebuffer& screen = run->host.Screen();
       EXPECT_GT(
           Drawn(screen, 8, ListRowY(c.firstBlank - 1) - 4, 632, ListRowY(c.firstBlank - 1) + 3),
           0);
       EXPECT_EQ(Drawn(screen, 8, ListRowY(c.firstBlank) - 4, 632, 440), 0);
       // The treasure fleet's town: named above the town count, blank past the file's end.
       if (c.logCount > 0)
         EXPECT_EQ(Drawn(screen, 144, 448, 263, 455), 0);
       else
         EXPECT_TRUE(ShowsText(screen, 144, 452, st.TownName(20), 14));
     })
        .Key('3')
        .Check([&] {
          EXPECT_EQ(Drawn(run->host.Screen(), 8, ListRowY(c.firstBlank) - 4, 632, 440), 0);
        })
        .Key(27)
        .Key('X')
        .Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
  }
}

// Byte offsets the towns screen may change: the six fields of every town on the list.
std::set<int> EditableOffsets(const TGameStore& store) {
  std::set<int> s;
  for (int t = 0; t <= store.Image.TownCount(); ++t)
    for (int f : {TownField::Owner, TownField::Forts, TownField::Troops, TownField::Citizens,
                  TownField::Gold, TownField::Gold + 1, TownField::Economy})
      s.insert(store.TownOffset(t) + f);
  return s;
}

// Presses in random cells with random buttons, on the list and the buttons' row but never on
// EXIT, and now and then a scrolling key.
void RandomInput(Script& s, std::mt19937& random, int count) {
  for (int i = 0; i < count; ++i) {
    if (random() % 6 == 0) {
      if (random() % 2)
        s.Key(static_cast<uint8_t>("8239q"[random() % 5]));
      else
        s.Extended(static_cast<uint8_t>(Scan::Up + 8 * (random() % 2)));
    } else {
      int col = static_cast<int>(random() % 80), row = static_cast<int>(random() % 60);
      if (col >= 70 && row >= 55) col = 60;
      s.Click(CellCentre(col), CellCentre(row), 1 + static_cast<int>(random() % 3));
    }
    s.steps.back().gap = 40;
  }
}

// Whole files of random bytes with any town count and log counts that push the table towards
// or past the end of the file: whatever they hold, only the towns' own fields change. The
// sanitizer build checks that nothing is read or written outside the image.
TEST(TownsEditing, HostileTablesChangeOnlyTheFieldsOfListedTowns) {
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(6001 + random() % 3000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    std::memcpy(bytes.data(), "PIRATES! GOLD", 13);
    // A log that puts the table inside, across the end of, or far beyond the file.
    const int logCounts[] = {0,
                             3,
                             static_cast<int>((bytes.size() - 780 - 800) / 8),
                             static_cast<int>((bytes.size() - 780 - 40) / 8),
                             1000,
                             65535};
    const int logCount = logCounts[seed % 6];
    bytes[742] = static_cast<uint8_t>(logCount & 0xFF);
    bytes[743] = static_cast<uint8_t>(logCount >> 8);
    const size_t countAt = 776 + 8 * static_cast<size_t>(logCount);
    if (countAt < bytes.size()) bytes[countAt] = static_cast<uint8_t>(random() % 4 ? random() : 5);
    bytes[96] = static_cast<uint8_t>(random() % 2 ? 99 : random());
    GameDir dir;
    dir.Write(SlotName(1), bytes);
    Script s = Started().Key('1').Key('T');
    RandomInput(s, random, 150);
    ProgramRun* run = nullptr;
    s.Check([&] {
       TGameStore& st = run->program->Store;
       ASSERT_EQ(st.Image.Size(), bytes.size());
       const std::set<int> editable = EditableOffsets(st);
       for (int i = 0; i < st.Image.Size(); ++i)
         if (st.Image.Byte(i) != bytes[i]) {
           EXPECT_TRUE(editable.count(i)) << "byte " << i;
           EXPECT_TRUE(TownInImage(st.Image, (i - st.TownOffset(0)) / 80)) << "byte " << i;
         }
       // Leave without the save question, which only some of the files raise.
       st.Modified = false;
     })
        .Key(27)
        .Key('X')
        .Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
  }
}

// The demo games, with their longer tables, under the same random input: edits land only on
// their towns' fields, and only a change marks the game modified.
TEST(TownsEditing, DemoGamesChangeOnlyTheFieldsOfListedTowns) {
  for (int game = 0; game < 6; ++game) {
    SCOPED_TRACE(game);
    GameDir dir;
    WriteSlot(dir, 0, DemoGame(game));
    const std::vector<uint8_t> bytes = dir.Read(SlotName(0));
    std::mt19937 random(50 + game);
    Script s = Started().Key('0').Key('T');
    RandomInput(s, random, 200);
    ProgramRun* run = nullptr;
    s.Check([&] {
       const TGameStore& st = run->program->Store;
       // The generator's tables: 41 to 61 towns, every one inside the file.
       EXPECT_GE(st.Image.TownCount(), 40);
       EXPECT_LE(st.Image.TownCount(), 60);
       EXPECT_TRUE(TownInImage(st.Image, st.Image.TownCount()));
       const std::set<int> editable = EditableOffsets(st);
       int changed = 0;
       for (int i = 0; i < st.Image.Size(); ++i)
         if (st.Image.Byte(i) != bytes[i]) {
           ++changed;
           EXPECT_TRUE(editable.count(i)) << "byte " << i;
         }
       EXPECT_GT(changed, 0);
       EXPECT_TRUE(st.IsModified());
     })
        .Key(27)
        .Key('X')
        .Key('N')
        .Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
  }
}

} // namespace
