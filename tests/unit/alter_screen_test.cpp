// The alter screen end to end: the road of one change to the file, the screen's frame and
// values, the step, RESET, and random presses that may only touch editable fields.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "game/name_tables.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

// Palette indices as the framebuffer stores them, not the colours finally shown.
constexpr uint8_t Grey = 7, Red = 12, Yellow = 14, White = 15;

// Pixel centre of cell (col, row).
int At(int cell) { return 8 * cell + 4; }

// Follows one click along the whole chain: load slot 4, open the screen, raise the men, leave,
// save and exit. Comparing the whole file also shows that saving alters no byte besides the men's.
TEST(AlterScreen, OneChangeTravelsFromTheArrowToTheFile) {
  GameDir dir;
  GameSpec game = DemoGame(2);
  game.men = 50;
  WriteSlot(dir, 4, game);
  const std::vector<uint8_t> original = dir.Read(SlotName(4));
  // The checks are lambdas built before the ProgramRun exists, so they capture this pointer by
  // reference. It must be set after r is constructed and before Run, or the first check
  // dereferences null.
  ProgramRun* run = nullptr;
  // Slot rows lie 16 pixels apart from y 300, so slot 4 is at 300 + 16 * 4 = 364, where the double
  // click loads it.
  ProgramRun r(dir.Path(), Started()
                               .DoubleClick(100, 364)
                               .Key('A')
                               .Click(At(23), At(17)) // the right arrow of "Men:"
                               .Check([&] {
                                 EXPECT_TRUE(run->program->Store.IsModified());
                                 EXPECT_GT(run->Count(116, 136, 172, 143, Red), 10);
                               })
                               .Click(600, 460) // EXIT
                               .Key('S')
                               .Key('X')
                               .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  std::vector<uint8_t> expected = original;
  // Offset 390 holds the men: 50 plus one step of 1 gives 51.
  expected[390] = 51;
  EXPECT_EQ(dir.Read(SlotName(4)), expected);
}

TEST(AlterScreen, DrawsTheFrameLabelsArrowsAndValues) {
  GameDir dir;
  GameSpec game = SmallGame("Ned Colder");
  game.era = 4;
  game.ships = {0x15};
  game.men = 123;
  game.missionKind = 0;
  WriteSlot(dir, 0, game);
  ProgramRun* run = nullptr;
  // Rectangles are cut to the text at 8 pixels a character: "PARTY" takes 40, x 84 to 123. Most
  // counts are lower bounds, so they show that something of that colour is there without fixing
  // the shape of the glyphs.
  auto count = [&](int x1, int y1, int x2, int y2, uint8_t c) {
    return run->Count(x1, y1, x2, y2, c);
  };
  ProgramRun r(dir.Path(),
               Started()
                   .Key('0')
                   .Key('a')
                   .Check([&] {
                     EXPECT_EQ(run->platform.GetBkColor(), 1);
                     // Background pixels keep index 0; setting background colour 1 changes only
                     // what index 0 is shown as.
                     EXPECT_EQ(run->host.Screen().Shown(0), (Rgb{0, 0, 170})) << "blue background";
                     // Thick lines: three pixels across; the line at y 236 left of x 392 is thin.
                     for (int x : {207, 208, 209}) EXPECT_EQ(run->Pixel(x, 300), Grey) << x;
                     // The neighbours on both sides must differ, or a line thicker than three
                     // pixels would pass too.
                     EXPECT_NE(run->Pixel(206, 300), Grey);
                     EXPECT_NE(run->Pixel(210, 300), Grey);
                     for (int y : {91, 92, 93}) EXPECT_EQ(run->Pixel(100, y), Grey) << y;
                     EXPECT_EQ(run->Pixel(300, 236), Grey);
                     EXPECT_NE(run->Pixel(300, 235), Grey);
                     EXPECT_NE(run->Pixel(300, 237), Grey);
                     EXPECT_EQ(run->Pixel(500, 235), Grey);
                     EXPECT_EQ(run->Pixel(440, 400), Grey);
                     // Headings in white, labels in yellow, arrows in white.
                     EXPECT_GT(count(84, 112, 123, 119, White), 20) << "PARTY";
                     EXPECT_GT(count(404, 16, 443, 23, White), 20) << "SHIPS";
                     EXPECT_GT(count(292, 360, 355, 367, White), 20) << "POLITICS";
                     EXPECT_GT(count(16, 136, 47, 143, Yellow), 10) << "Men:";
                     EXPECT_GT(count(16, 216, 63, 223, Yellow), 10) << "Sugar: in era 4";
                     EXPECT_GT(count(96, 136, 103, 143, White), 8) << "left arrow";
                     EXPECT_GT(count(184, 456, 191, 463, White), 8) << "right arrow";
                     EXPECT_GT(count(288, 40, 295, 47, White), 8);
                     EXPECT_GT(count(608, 208, 615, 215, White), 8);
                     EXPECT_GT(count(240, 208, 247, 215, Yellow), 4) << "slot number 8";
                     // Values in red: men, the Frigate of slot 1 and its condition, "NONE".
                     EXPECT_GT(count(132, 136, 155, 143, Red), 10) << "123";
                     // The value is centred on x 144: three digits take 24 pixels, 132 to 155, so
                     // the two cells to their left must hold no red.
                     EXPECT_EQ(count(116, 136, 131, 143, Red), 0);
                     EXPECT_GT(count(332, 40, 387, 47, Red), 20) << "Frigate";
                     EXPECT_GT(count(528, 40, 559, 47, Red), 10) << "Sail Damage";
                     EXPECT_GT(count(500, 296, 531, 303, Red), 10) << "NONE";
                     EXPECT_GT(count(84, 48, 123, 55, Yellow), 20) << "1640s";
                     // The step indicator shows 1; the five buttons are drawn.
                     EXPECT_GT(count(544, 360, 551, 367, Red), 3);
                     EXPECT_EQ(run->Pixel(470, 390), 7) << "button face";
                   })
                   .Key('2')
                   .Key('t')
                   .Check([&] { EXPECT_GT(count(540, 360, 555, 367, Red), 6) << "10"; })
                   .Key('X')
                   .Key('A')
                   .Check([&] { EXPECT_EQ(count(540, 360, 543, 367, Red), 0) << "back to step 1"; })
                   .Extended(Scan::F10)
                   .Key('X')
                   .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  // Run would also return 0 if the program left before the last steps, so the script's end is
  // checked as well.
  EXPECT_TRUE(r.host.ScriptFinished());
}

// RESET must bring back the whole image, the town byte changed behind the screen's back included,
// yet leave Modified as it finds it. Both values of the flag are tried: true after the presses,
// then false by hand.
TEST(AlterScreen, ResetRestoresTheGameAsLoadedAndKeysLeaveModifiedAlone) {
  GameDir dir;
  WriteSlot(dir, 0, DemoGame(1));
  ProgramRun* run = nullptr;
  // The written return type matters: without it the lambda would return a copy, and the edits
  // below would never reach the program's store.
  auto store = [&]() -> TGameStore& { return run->program->Store; };
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Check([&] {
                                 // An edit elsewhere, as the towns screen makes it.
                                 store().SetByte(store().TownOffset(0) + 8, 4);
                               })
                               .Key('A')
                               .Key('3')
                               .Click(At(23), At(23))
                               .Click(At(12), At(38))
                               .Key('R')
                               .Check([&] {
                                 EXPECT_TRUE(store().Image == store().Pristine);
                                 EXPECT_TRUE(store().IsModified()) << "the presses set it";
                                 // With the flag cleared, a second reset and Esc must not set it
                                 // again. It also lets the final X exit without a question about
                                 // saving.
                                 store().Modified = false;
                               })
                               .Key('r')
                               .Key(27)
                               .Check([&] { EXPECT_FALSE(store().IsModified()); })
                               .Key('X')
                               .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
}

// A press with random buttons in column `col`, in any row but never on the EXIT button.
void RandomPress(Script& s, std::mt19937& random, int col) {
  // Rows 0 to 57 reach down to y 460, the height of the EXIT button. There the right-hand columns
  // are moved up to row 55, y 444, since a hit would close the screen and send the remaining
  // presses elsewhere.
  int row = static_cast<int>(random() % 58);
  if (col >= 71 && row >= 56) row = 55;
  s.Click(At(col), At(row), 1 + static_cast<int>(random() % 3));
}

// Offsets that the alter screen may change.
std::set<int> EditableOffsets() {
  // Membership only permits a change; no test demands that every offset here be changed.
  std::set<int> s = {95, 120, 121, 242, 390, 391, 392, 396, 397, 398, 399, 400, 401, 404, 430, 431};
  for (int i = 111; i <= 114; ++i) s.insert(i);
  // A four by four table from offset 162, without its diagonal: a = 1, b = 2 gives 168, while 162,
  // 167, 172 and 177 stay forbidden.
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      if (a != b) s.insert(162 + 4 * a + b);
  for (int i : {238, 239, 240, 426, 427, 428}) s.insert(i);
  // One byte for each of the eight ship slots.
  for (int i = 416; i <= 423; ++i) s.insert(i);
  return s;
}

TEST(AlterScreen, RandomPressesTouchOnlyEditableFieldsAndResetUndoesThem) {
  const std::set<int> editable = EditableOffsets();
  for (int game = 0; game < 6; ++game) {
    GameDir dir;
    WriteSlot(dir, 0, DemoGame(game));
    // A fixed seed for each game makes a failing run repeatable.
    std::mt19937 random(100 + game);
    // Presses on the arrows, letters, level and anywhere else; step keys in between.
    const int cols[] = {7, 12, 18, 23, 36, 53, 59, 76, 39, 43, 47, 51, 30, 2, 70};
    Script s = Started().Key('0').Key('A');
    for (int i = 0; i < 250; ++i) {
      if (random() % 8 == 0) {
        // The remainder of 6 keeps the index on the six letters, off the terminating zero.
        s.Key(static_cast<uint8_t>("123OTH"[random() % 6]));
      } else {
        RandomPress(s, random, cols[random() % std::size(cols)]);
      }
      s.steps.back().gap = 40;
    }
    ProgramRun* run = nullptr;
    auto& steps = s.Check([&] {
                     const TGameStore& st = run->program->Store;
                     int changed = 0;
                     for (int i = 0; i < st.Image.Size(); ++i)
                       if (st.Image.Byte(i) != st.Pristine.Byte(i)) {
                         ++changed;
                         EXPECT_TRUE(editable.count(i))
                             << "game " << game << ": byte " << i << " changed";
                       }
                     // Without this the test would pass even if no press had any effect.
                     EXPECT_GT(changed, 0) << "game " << game;
                   })
                      .Key('R')
                      .Check([&] {
                        const TGameStore& st = run->program->Store;
                        EXPECT_TRUE(st.Image == st.Pristine) << "game " << game;
                      })
                      .Key('X')
                      .Key('X')
                      .Key('N')
                      .Key(' ');
    // RESET leaves the game marked as modified, so after one X for the screen and one for the
    // editor comes a question, which N answers; the space ends the closing screen.
    ProgramRun r(dir.Path(), steps);
    run = &r;
    ASSERT_EQ(r.Run(), 0) << game;
    EXPECT_TRUE(r.host.ScriptFinished()) << game;
  }
}

// A save of random bytes (only the signature is right) shows something and, whatever its
// values point at, nothing reads or writes outside the image; the sanitizer build checks that.
TEST(AlterScreen, HostileSavesStayInsideTheImage) {
  const std::set<int> editable = EditableOffsets();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    // Lengths run from 6001 to 9000 bytes.
    std::vector<uint8_t> bytes(6001 + random() % 3000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    std::memcpy(bytes.data(), "PIRATES! GOLD", 13);
    // Seed 12 gets both special values, this one and the next.
    if (seed % 3 == 0) bytes[392] = 255; // ship count far beyond eight
    if (seed % 4 == 0) bytes[614] = 0;   // no mission
    GameDir dir;
    dir.Write(SlotName(1), bytes);
    Script s = Started().Key('1').Key('A');
    for (int i = 0; i < 120; ++i) {
      RandomPress(s, random, static_cast<int>(random() % 80));
      s.steps.back().gap = 40;
    }
    ProgramRun* run = nullptr;
    s.Check([&] {
       const TGameStore& st = run->program->Store;
       // The sizes must agree before the loop indexes bytes by the image's length. A failed ASSERT
       // leaves only this lambda; the script runs on.
       ASSERT_EQ(st.Image.Size(), bytes.size());
       for (int i = 0; i < st.Image.Size(); ++i)
         if (st.Image.Byte(i) != bytes[i]) {
           EXPECT_TRUE(editable.count(i)) << seed << ": byte " << i;
         }
     })
        .Key('X')
        .Key('X')
        .Key('N')
        .Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0) << seed;
    EXPECT_TRUE(r.host.ScriptFinished()) << seed;
  }
}

} // namespace
