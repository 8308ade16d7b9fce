// The edit rules of the captain's record at and around their bounds: the bytes they change and
// the values they redraw.
#include <gtest/gtest.h>

#include <functional>

#include "game/name_tables.h"
#include "game/record_fields.h"
#include "record/alter_screen.h"
#include "record/record_drawing.h"
#include "support/loaded_store.h"
#include "support/saves.h"
#include "widgets/game_colours.h"
#include "widgets/text_place.h"

namespace {

// Cells of the arrows: column 12 lowers, 23 raises, in the left-hand boxes.
struct Cell {
  // Cells count from 0 and are 8 pixels square, so cell (43, 51) covers x 344 to 351 and y 408 to
  // 415. The pixel areas checked further down follow from the same cells.
  int col, row;
  uint8_t buttons = mbLeftButton;
};
constexpr int Lower = 12, Raise = 23;
constexpr int MenRow = 17, CannonRow = 19, GoldRow = 21, FoodRow = 23, PersonalGoldRow = 36;
// Slots count from 1: slot 2 is on row 3 * 2 + 2 = 8, and its image byte is 415 + 2 = 417.
Cell ShipType(int slot, bool raise) { return {raise ? 53 : 36, 3 * slot + 2}; }
Cell Condition(int slot, bool raise) { return {raise ? 76 : 59, 3 * slot + 2}; }
// The column picks b and the row picks a. The bytes form a 4 by 4 table, row by row from 162: (a,
// b) is at 162 + 4a + b, so (0, 1) is byte 163 and its mirror (1, 0) is byte 166.
Cell RelationCell(int a, int b) { return {39 + 4 * b, 51 + 2 * a}; }

// Writes a 24-bit amount, low byte first: 5121 is 0x1401, so `offset` gets 1 and the word after it
// gets 20. Bits above the 24th are lost.
void SetTriple(TGameStore& s, int offset, uint32_t v) {
  s.SetByte(offset, v & 0xFF);
  s.SetWord(offset + 1, static_cast<uint16_t>(v >> 8));
}

// One press and its exact outcome. A null `setup` leaves the baseline as loaded; what a setup
// writes is part of the starting state, not of the expected change.
struct RuleCase {
  const char* what;
  std::function<void(TGameStore&)> setup;
  Cell cell;
  int step;
  // A byte may be listed with the value it already has, since the list is laid over a copy of the
  // image. Words and triples are listed low byte first: 700 men are 188 and 2.
  std::vector<std::pair<int, int>> changes; // (offset, new byte); empty: refused
};

// The start of each case, chosen so that one or two writes bring a field to its bound. In a ship's
// byte the low four bits are the type and the high four the condition.
GameSpec Baseline() {
  GameSpec g = SmallGame("Rules");
  g.ships = {0x01, 0x02, 0x00}; // sloop, barque, pinnace: capacity 4 + 6 + 2
  // Six above the floor of 8 * 3 = 24, so a step of 1 passes and a step of 10 does not.
  g.men = 30;
  // Capacity 12 stands for 120 units of cargo, and 9 cannon take up 5 of them: 120 - 20 - 10 - 5 -
  // 5 leaves 80 free.
  g.food = 20, g.goods = 10, g.tradeGood = 5, g.cannon = 9;
  return g;
}

// Men, cannon and food move by the step, and a step past a bound is refused whole, not cut short:
// 5 cannon less 10 stay 5. Gold moves by 5120 whatever the step, so 5121 falls to 1 at step 100 as
// at step 10. Byte 404 is the sum of the capacities of the first `Byte(392)` ships (2, 4, 6, 8 for
// types 0 to 3) and is worked out again on a ship edit, even one of condition alone.
const RuleCase cases[] = {
    {"men above 8 per ship lower by the step", nullptr, {Lower, MenRow}, 1, {{390, 29}}},
    {"men: 30 < 24 + 10 is refused", nullptr, {Lower, MenRow}, 10, {}},
    {"men stop at 8 per ship", [](TGameStore& s) { s.SetWord(390, 24); }, {Lower, MenRow}, 1, {}},
    {"men 695 + 10 is refused",
     [](TGameStore& s) { s.SetWord(390, 695); },
     {Raise, MenRow},
     10,
     {}},
    {"men 699 + 1",
     [](TGameStore& s) { s.SetWord(390, 699); },
     {Raise, MenRow},
     1,
     {{390, 188}, {391, 2}}},
    {"men 700 is the most", [](TGameStore& s) { s.SetWord(390, 700); }, {Raise, MenRow}, 1, {}},
    {"cannon 149 + 1",
     [](TGameStore& s) {
       // With the rest of the cargo emptied, a full hold cannot be the cause of a refusal, so the
       // pair of cases at 149 and 150 tests the limit on cannon by itself.
       s.SetWord(396, 149);
       s.SetWord(398, 0);
       s.SetWord(430, 0);
       s.SetWord(400, 0);
     },
     {Raise, CannonRow},
     1,
     {{396, 150}}},
    {"cannon 150 is the most",
     [](TGameStore& s) {
       s.SetWord(396, 150);
       s.SetWord(398, 0);
       s.SetWord(430, 0);
       s.SetWord(400, 0);
     },
     {Raise, CannonRow},
     1,
     {}},
    {"cannon 5 - 10 is refused",
     [](TGameStore& s) { s.SetWord(396, 5); },
     {Lower, CannonRow},
     10,
     {}},
    {"cannon 5 - 1", [](TGameStore& s) { s.SetWord(396, 5); }, {Lower, CannonRow}, 1, {{396, 4}}},
    // Free cargo is 100 - food here (capacity 120, goods 10, trade good 5, cannon 9).
    {"cannon + 10 needs 6 free",
     [](TGameStore& s) { s.SetWord(398, 95); },
     {Raise, CannonRow},
     10,
     {}},
    {"cannon + 10 with 6 free",
     [](TGameStore& s) { s.SetWord(398, 94); },
     {Raise, CannonRow},
     10,
     {{396, 19}}},
    {"cannon: the byte after it borrows",
     [](TGameStore& s) { s.SetWord(396, 256); },
     {Lower, CannonRow},
     1,
     {{396, 255}, {397, 0}}},
    {"food + 10 needs 10 free",
     [](TGameStore& s) { s.SetWord(398, 91); },
     {Raise, FoodRow},
     10,
     {}},
    {"food + 10 with 10 free",
     [](TGameStore& s) { s.SetWord(398, 90); },
     {Raise, FoodRow},
     10,
     {{398, 100}}},
    {"food 7 - 10 is refused", [](TGameStore& s) { s.SetWord(398, 7); }, {Lower, FoodRow}, 10, {}},
    {"food 7 - 1", [](TGameStore& s) { s.SetWord(398, 7); }, {Lower, FoodRow}, 1, {{398, 6}}},
    {"party gold 5120 cannot be lowered",
     [](TGameStore& s) { SetTriple(s, 426, 5120); },
     {Lower, GoldRow},
     100,
     {}},
    {"party gold 5121 lowers to 1",
     [](TGameStore& s) { SetTriple(s, 426, 5121); },
     {Lower, GoldRow},
     100,
     {{426, 1}, {427, 0}, {428, 0}}},
    {"party gold 993999 raises to 999119",
     [](TGameStore& s) { SetTriple(s, 426, 993999); },
     {Raise, GoldRow},
     1,
     {{426, 999119 & 255}, {427, (999119 >> 8) & 255}, {428, 999119 >> 16}}},
    {"party gold 994000 cannot be raised",
     [](TGameStore& s) { SetTriple(s, 426, 994000); },
     {Raise, GoldRow},
     1,
     {}},
    {"personal gold 5121 lowers to 1",
     [](TGameStore& s) { SetTriple(s, 238, 5121); },
     {Lower, PersonalGoldRow},
     10,
     {{238, 1}, {239, 0}, {240, 0}}},
    {"level: a left press lowers",
     [](TGameStore& s) { s.SetByte(95, 2); },
     {10, 8, mbLeftButton},
     1,
     {{95, 1}}},
    {"level: a right press raises",
     [](TGameStore& s) { s.SetByte(95, 2); },
     {10, 8, mbRightButton},
     1,
     {{95, 3}}},
    {"level: both buttons raise",
     [](TGameStore& s) { s.SetByte(95, 2); },
     {18, 8, 3},
     1,
     {{95, 3}}},
    {"level: nothing above Swashbuckler",
     [](TGameStore& s) { s.SetByte(95, 3); },
     {7, 8, mbRightButton},
     1,
     {}},
    {"level: an unknown level moves back",
     [](TGameStore& s) { s.SetByte(95, 9); },
     {7, 8, mbLeftButton},
     1,
     {{95, 8}}},
    {"skill 0 moves up into the table",
     [](TGameStore& s) { s.SetByte(121, 0); },
     {Raise, 40},
     1,
     {{121, 1}}},
    {"skill 1 cannot be lowered", [](TGameStore& s) { s.SetByte(121, 1); }, {Lower, 40}, 1, {}},
    {"wounds 20 is the most", [](TGameStore& s) { s.SetByte(120, 20); }, {Raise, 42}, 1, {}},
    {"land 255 is the most", [](TGameStore& s) { s.SetByte(242, 255); }, {Raise, 38}, 1, {}},
    {"Dutch title 9 is the most", [](TGameStore& s) { s.SetByte(114, 9); }, {Raise, 57}, 1, {}},
    {"French title lowers", [](TGameStore& s) { s.SetByte(113, 4); }, {Lower, 55}, 1, {{113, 3}}},
    {"a barque at the end becomes a sloop",
     [](TGameStore& s) { s.SetByte(392, 2); },
     ShipType(2, false),
     1,
     {{417, 1}, {404, 8}}},
    {"a pinnace at the end is removed",
     [](TGameStore& s) { s.SetByte(392, 3); },
     ShipType(3, false),
     1,
     {{392, 2}, {418, 0}, {404, 10}}},
    {"the first ship is never removed",
     [](TGameStore& s) {
       // The only ship is a pinnace, type 0. Lowering that type in slot 3 takes the ship away;
       // here the same press must leave both count and byte alone.
       s.SetByte(392, 1);
       s.SetByte(416, 0x10);
     },
     ShipType(1, false),
     1,
     {}},
    {"a ship added in the first empty slot",
     [](TGameStore& s) {
       // Ten men are enough for one ship but not for two, so the new pinnace also lifts the crew
       // to 8 * 2 = 16. The capacity becomes 4 + 2 = 6.
       s.SetByte(392, 1);
       s.SetWord(390, 10);
     },
     ShipType(2, true),
     1,
     {{392, 2}, {417, 0}, {404, 6}, {390, 16}}},
    {"no ship added beyond the first empty slot",
     [](TGameStore& s) { s.SetByte(392, 1); },
     ShipType(3, true),
     1,
     {}},
    {"a galleon is the largest type",
     [](TGameStore& s) { s.SetByte(416, 0x17); },
     ShipType(1, true),
     1,
     {}},
    {"condition 2 to 3",
     [](TGameStore& s) { s.SetByte(418, 0x23); },
     Condition(3, true),
     1,
     {{418, 0x33}, {404, 18}}},
    {"condition 3 is the worst",
     [](TGameStore& s) { s.SetByte(418, 0x33); },
     Condition(3, true),
     1,
     {}},
    {"type down keeps the condition",
     [](TGameStore& s) { s.SetByte(418, 0x23); },
     ShipType(3, false),
     1,
     {{418, 0x22}, {404, 16}}},
    {"no condition for an empty slot", nullptr, Condition(5, true), 1, {}},
    {"a relation cycles from peace to allied, both ways",
     [](TGameStore& s) {
       s.SetByte(163, 0);
       s.SetByte(166, 0);
     },
     RelationCell(0, 1),
     1,
     {{163, 1}, {166, 1}}},
    {"allied becomes war in both directions",
     [](TGameStore& s) {
       // The two directions disagree on purpose. The pressed one decides: 1 moves on to 255 and is
       // written to both, whereas starting from the mirror's 0 would have given 1.
       s.SetByte(163, 1);
       s.SetByte(166, 0);
     },
     RelationCell(0, 1),
     1,
     {{163, 255}, {166, 255}}},
    {"war becomes peace",
     [](TGameStore& s) {
       s.SetByte(173, 255);
       s.SetByte(176, 255);
     },
     RelationCell(2, 3),
     1,
     {{173, 0}, {176, 0}}},
    {"an unknown relation moves on as peace does",
     [](TGameStore& s) {
       // 7 is outside the known values 0, 1 and 255. It counts as 0, so the press gives 1.
       s.SetByte(169, 7);
       s.SetByte(175, 7);
     },
     RelationCell(1, 3) /* English-Dutch */,
     1,
     {{169, 1}, {175, 1}}},
    {"the diagonal is no region", nullptr, RelationCell(2, 2), 1, {}},
    {"a press on a value does nothing", nullptr, {18, MenRow}, 1, {}},
};

TEST(RecordRules, ChangeOnlyTheirFieldsWithinTheirBounds) {
  const std::vector<uint8_t> bytes = BuildSave(Baseline());
  for (const RuleCase& c : cases) {
    // A fresh store and screen for each case, so no edit carries over into the next.
    LoadedStore ls(bytes);
    TGameStore& s = ls.store;
    if (c.setup) c.setup(s);
    // Copied after the setup and before the press, so that the comparison shows what the press
    // alone wrote.
    const auto before = s.Image;
    const uint64_t version = ls.session.host.Screen().Version();
    ClickRecord(ls.p(), s, c.cell.col, c.cell.row, c.step, c.cell.buttons);
    auto expected = before;
    for (auto [offset, value] : c.changes) expected.SetByte(offset, static_cast<uint8_t>(value));
    // The whole image is compared, not just the listed bytes, so a stray write to a neighbouring
    // field fails too.
    for (int i = 0; i < s.Image.Size(); ++i)
      EXPECT_EQ(s.Image.Byte(i), expected.Byte(i)) << c.what << ": byte " << i;
    // Expected of refused presses as well, some of which have no setup that could have set it.
    // `Modified` therefore does not tell whether a press changed a byte.
    EXPECT_TRUE(s.Modified) << c.what;
    if (c.changes.empty())
      EXPECT_EQ(ls.session.host.Screen().Version(), version) << c.what << ": nothing redrawn";
    else
      EXPECT_NE(ls.session.host.Screen().Version(), version) << c.what << ": redrawn";
  }
}

// The pixels of a value area compared with the text drawn alone on blue.
void ExpectText(LoadedStore& ls, int x1, int y1, int x2, int y2, int x, int y,
                const std::string& text, uint8_t color) {
  // The expected pixels come from the same drawing calls on a separate screen, so no font data is
  // repeated here. The bounds are inclusive. A failed ASSERT leaves this helper but not the test
  // that called it.
  GraphicsSession reference;
  // Makes `x` the left edge of the text and `y` its middle, hence 140 for the rows 136 to 143.
  // Callers work out centring or right alignment themselves.
  reference.p.SetTextJustify(LeftText, CenterText);
  reference.p.SetColor(1);
  for (int row = y1; row <= y2; ++row) reference.p.Line(x1, row, x2, row);
  reference.p.SetColor(color);
  reference.p.OutTextXY(x, y, text);
  for (int row = y1; row <= y2; ++row)
    for (int col = x1; col <= x2; ++col)
      ASSERT_EQ(ls.session.At(col, row), reference.At(col, row))
          << "'" << text << "' at (" << col << ", " << row << ")";
}

TEST(RecordRules, RedrawTheGroupTheyChange) {
  GameSpec g = Baseline();
  g.ships = {0x01, 0x03};
  g.men = 30;
  LoadedStore ls(BuildSave(g));
  TGameStore& s = ls.store;
  // The full record must be on the screen first; otherwise the pixels outside the redrawn groups
  // would have nothing meaningful to be compared with.
  DrawRecord(ls.p(), s);
  const Framebuffer before = ls.session.host.Screen();
  ClickRecord(ls.p(), s, Raise, MenRow, 1, mbLeftButton);
  ExpectText(ls, 116, 136, 172, 143, Centred(144, "31"), 140, "31", 12);
  // Only the party and the cargo were redrawn.
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x) {
      // The cargo area is allowed to change along with the party's, although one more man alters
      // no cargo figure.
      const bool party = x >= 116 && x <= 172 && y >= 136 && y <= 224;
      const bool cargo = x >= 328 && x <= 359 && y >= 280 && y <= 320;
      if (!party && !cargo) {
        ASSERT_EQ(ls.session.At(x, y), before.Get(x, y)) << x << "," << y;
      }
    }
  // The second ship raised from Cargo Fluyt to Merchantman: capacity 4 + 10, shown 140.
  ClickRecord(ls.p(), s, 53, 8, 1, mbLeftButton);
  ExpectText(ls, 312, 64, 408, 71, Centred(360, "Merchantman"), 68, "Merchantman", 12);
  // Right-aligned to end at 359: three characters of 8 pixels start at 360 - 24.
  ExpectText(ls, 328, 280, 359, 287, 360 - 24, 284, "140", 12);
  ClickRecord(ls.p(), s, 39 + 4, 51, 1, mbLeftButton); // Spanish towards English
  ExpectText(ls, 344, 408, 351, 415, 344, 412, "A", 10);
  ExpectText(ls, 312, 424, 319, 431, 312, 428, "A", 10); // English towards Spanish
  s.SetByte(95, 3);
  // The level has no arrows: a press anywhere on its text counts, and the left button lowers 3 to
  // 2.
  ClickRecord(ls.p(), s, 8, 8, 1, mbLeftButton);
  ExpectText(ls, 56, 64, 151, 71, Centred(104, "Adventurer"), 68, "Adventurer", 14);
}

TEST(RecordFields, FreeCargoAndTheCargoTexts) {
  GameSpec g = SmallGame("Cargo");
  // Takes the capacity from the next line instead of adding up the ships.
  g.capacityFromShips = false;
  g.capacity = 12;
  g.food = 40, g.goods = 30, g.tradeGood = 0, g.cannon = 9;
  LoadedStore ls(BuildSave(g));
  // 120 - 40 - 30 - 0 - 5, the 9 cannon again taking 5; in use are the other 75.
  EXPECT_EQ(FreeCargo(ls.store.Image), 45);
  EXPECT_EQ(CargoInUse(ls.store.Image), 75);
  DrawCargo(ls.p(), ls.store);
  ExpectText(ls, 328, 280, 359, 287, 360 - 24, 284, "120", 12);
  ExpectText(ls, 328, 296, 359, 303, 360 - 16, 300, "75", 12);
  ExpectText(ls, 328, 312, 359, 319, 360 - 16, 316, "45", 12);
  // Over-full cargo wraps into a negative free space, as 16-bit arithmetic gives it.
  ls.store.SetWord(398, 200);
  EXPECT_EQ(FreeCargo(ls.store.Image), 120 - 200 - 30 - 5);
}

TEST(NameTables, TextsForEveryValue) {
  EXPECT_EQ(NationName(4), "pirate");
  EXPECT_EQ(NationName(7), "");
  // The name depends on the second argument as well as on the type: type 5 is a Fast Galleon for 2
  // and a Frigate for 4.
  EXPECT_EQ(ShipTypeText(0x35, 2), "Fast Galleon");
  EXPECT_EQ(ConditionText(0x35), "Hull Leaking");
  EXPECT_EQ(ShipTypeText(0x25, 4), "Frigate");
  EXPECT_EQ(ConditionText(0x25), "Lost a Mast");
  // A condition past the last, here 9, reads as the worst one.
  EXPECT_EQ(ConditionText(0x90), "Hull Leaking");
  EXPECT_EQ(MissionText(2), "Delivery");
  EXPECT_EQ(MissionText(200), "Completed");
  // An unknown relation is shown as peace, in keeping with the edit rule that moves it on as
  // peace.
  EXPECT_EQ(RelationLetter(7), 'P');
  EXPECT_EQ(RelationColor(7), 9);
  EXPECT_EQ(EraYear(0), 1560);
  EXPECT_EQ(TradeGoodLabel(0), "Hides:");
  EXPECT_EQ(EraYear(5), 1660);
  EXPECT_EQ(TradeGoodLabel(5), "Sugar:");
  EXPECT_EQ(TradeGoodLabel(3), "Tobacco:");
  // Values outside the tables show their number, short enough for their place.
  EXPECT_EQ(LevelText(9), "Level 9");
  EXPECT_EQ(TitleRank(200), "200");
  EXPECT_EQ(SkillText(0), "0");
  // Cut to seven characters.
  EXPECT_EQ(SkillText(4), "Wit & C");
}

TEST(NameTables, NationColourLeavesOthersAlone) {
  GraphicsSession s;
  s.p.SetColor(14);
  // 7 has no nation colour, so the colour set before must survive; a caller has to set its own
  // default first.
  SetNationColor(s.p, 7);
  EXPECT_EQ(s.p.GetColor(), 14);
  SetNationColor(s.p, 2);
  EXPECT_EQ(s.p.GetColor(), 11);
}

TEST(TownName, FifteenBytesAsTheyStandOrBlanksOutsideTheGame) {
  GameSpec g = SmallGame("Towns");
  g.towns[1].name = "Port Royce";
  // Three log entries of 8 bytes lie before the towns and push their base to 24 + 780 = 804, so
  // the names are found only if the log's length is taken into account.
  g.log.resize(3);
  LoadedStore ls(BuildSave(g));
  EXPECT_EQ(ls.store.Image.TownBase(), 8 * 3 + 780);
  // The explicit length keeps the five zero bytes after the ten letters; without it the string
  // would end at the first of them.
  EXPECT_EQ(ls.store.TownName(1), std::string("Port Royce\0\0\0\0\0", 15));
  EXPECT_EQ(ls.store.TownName(200), std::string(15, ' '));
}

} // namespace
