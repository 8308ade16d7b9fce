// The one table of fields: each field's screen form and words, and its edit rule wired to
// its own bytes within its own range.
#include <gtest/gtest.h>

#include <functional>

#include "game/field_values.h"
#include "game/save_fields.h"
#include "game/save_image.h"
#include "support/small_game.h"

namespace {

// Finds a field by its table name. A missing name fails the test but doesn't stop it: the caller
// gets the empty static field instead of a null pointer, so the remaining cases still run. The
// result otherwise points into the list passed in, so that list must outlive it.
const SaveField& Named(const std::vector<SaveField>& fields, const std::string& name) {
  const SaveField* f = FindField(fields, name);
  EXPECT_NE(f, nullptr) << name;
  static const SaveField none;
  return f ? *f : none;
}

// Counts the clear bits below the mask's lowest set bit, so 0xC0 gives 6. The test for zero comes
// first because an empty mask would otherwise shift forever; it gives 0.
int MaskShift(uint8_t mask) {
  int shift = 0;
  for (; mask != 0 && (mask & 1) == 0; mask >>= 1) ++shift;
  return shift;
}

// Writes a number into the field's bytes as the table reads it.
void SetNumber(SaveImage& image, const SaveField& f, int64_t v) {
  // A field that shares its byte with others replaces only the bits under its mask. With mask 0xC0
  // and v = 2, 2 << 6 gives 0x80 and the low six bits stay as they were. A value too wide for the
  // mask is cut to it.
  if (f.Width == 1 && f.Mask != 0xFF) {
    const uint8_t old = image.Byte(f.Offset) & ~f.Mask;
    image.SetByte(f.Offset, static_cast<uint8_t>(old | ((v << MaskShift(f.Mask)) & f.Mask)));
    return;
  }
  // Whole-byte fields are written low byte first. The unsigned cast makes a negative number its
  // two's complement, so -3 in two bytes becomes FD FF.
  for (int i = 0; i < f.Width; ++i)
    image.SetByte(f.Offset + i, static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}

TEST(FieldTable, EachFieldShowsAsItsScreenDoes) {
  // The shown text is often a scaled form of the stored number: land 20 reads 1000, troops 55 read
  // 550, and citizens 15 read 1500. Town gold is kept in thousands and written with a comma, while
  // the party's gold is written without one. A number outside a word list reads as blank, as a
  // plain number or as "Level 7", depending on the field.
  const struct {
    const char* field;
    std::function<void(GameSpec&)> set;
    const char* shown;
    const char* brief; // where a list shows it shorter
  } cases[] = {
      {"land", [](GameSpec& g) { g.land = 20; }, "1000", nullptr},
      {"men", [](GameSpec& g) { g.men = -3; }, "-3", nullptr},
      {"capacity",
       [](GameSpec& g) {
         g.ships = {0x04, 0x02};
       },
       "160", nullptr},
      {"gold", [](GameSpec& g) { g.partyGold = 176000; }, "176000", nullptr},
      {"town.1.troops", [](GameSpec& g) { g.towns[1].troops = 55; }, "550", nullptr},
      {"town.1.citizens", [](GameSpec& g) { g.towns[1].citizens = 15; }, "1500", nullptr},
      {"town.1.gold", [](GameSpec& g) { g.towns[1].gold = 176; }, "176,000", nullptr},
      {"town.1.gold", [](GameSpec& g) { g.towns[1].gold = -4; }, "-4,000", nullptr},
      {"town.2.economy", [](GameSpec& g) { g.towns[2].economy = 128 + 5; }, "Prospering", "Pr ***"},
      {"town.0.owner", [](GameSpec& g) { g.towns[0].owner = 3; }, "Dutch", nullptr},
      {"town.0.owner", [](GameSpec& g) { g.towns[0].owner = 9; }, "", nullptr},
      {"town.0.contact", [](GameSpec& g) { g.towns[0].contact = 0x80; }, "Informant", nullptr},
      {"town.0.name", [](GameSpec& g) { g.towns[0].name = std::string("Sa\0n", 4); }, "Sa n",
       nullptr},
      {"level", [](GameSpec& g) { g.level = 2; }, "Adventurer", nullptr},
      {"level", [](GameSpec& g) { g.level = 7; }, "Level 7", nullptr},
      {"nation", [](GameSpec& g) { g.nationality = 4; }, "pirate", nullptr},
      {"nation", [](GameSpec& g) { g.nationality = 6; }, "", nullptr},
      {"era", [](GameSpec& g) { g.era = 3; }, "1620s", nullptr},
      {"title.france", [](GameSpec& g) { g.titles[2] = 9; }, "Duke", nullptr},
      {"title.france", [](GameSpec& g) { g.titles[2] = 12; }, "12", nullptr},
      {"skill", [](GameSpec& g) { g.skill = 4; }, "Wit & C", nullptr},
      // In words; the politics grid writes the letter.
      {"relation.spain.france", [](GameSpec& g) { g.relations[0][2] = 255; }, "war", "W"},
      {"relation.spain.france", [](GameSpec& g) { g.relations[0][2] = 7; }, "peace", "P"},
      {"relation.spain.france", [](GameSpec& g) { g.relations[0][2] = 1; }, "allied", "A"},
      {"town.0.x", [](GameSpec& g) { g.towns[0].mapX = 0xFFFB; }, "-5", nullptr},
      {"marked_town", [](GameSpec& g) { g.markedTown = 2; }, "Town 2", nullptr},
      {"marked_town", [](GameSpec& g) { g.markedTown = 3; }, "none", nullptr},
      {"ship.1.type", [](GameSpec& g) { g.ships = {0x35}; }, "Fast Galleon", nullptr},
      {"ship.1.type",
       [](GameSpec& g) {
         g.ships = {0x05};
         g.era = 4;
       },
       "Frigate", nullptr},
      {"ship.1.condition", [](GameSpec& g) { g.ships = {0x35}; }, "Hull Leaking", nullptr},
      {"ship.2.type", [](GameSpec& g) { g.ships = {0x01}; }, "None", nullptr},
      {"mission.kind", [](GameSpec& g) { g.missionKind = 0; }, "NONE", nullptr},
      {"mission.origin",
       [](GameSpec& g) {
         g.missionKind = 3;
         g.missionOrigin = 2;
       },
       "Town 2", nullptr},
      {"treasure_fleet", [](GameSpec& g) { g.treasureFleetTown = 100; }, "Spain", nullptr},
      {"silver_train", [](GameSpec& g) { g.silverTrainTown = 1; }, "Town 1", nullptr},
      {"captain", [](GameSpec& g) { g.captain = "Ann Bonny"; }, "Ann Bonny", nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh game, so one case's setting can't leak into the next. The
    // setting has to be made before the bytes are built, and the table is then read from that same
    // image, since field offsets depend on its contents.
    GameSpec g = SmallGame("Ann");
    c.set(g);
    const SaveImage image = SaveImage::FromBytes(BuildSave(g));
    const std::vector<SaveField> fields = SaveFields(image);
    const SaveField& f = Named(fields, c.field);
    SCOPED_TRACE(std::string(c.field) + " " + c.shown);
    EXPECT_EQ(Shown(image, f), c.shown);
    // A null brief text means that the short form must equal the full one.
    EXPECT_EQ(ShownBrief(image, f), c.brief ? c.brief : c.shown);
  }
}

// Every field an edit moves by one within a range: refused at its ends, and a step from the
// low end raises it by one and writes no byte but its own.
TEST(FieldTable, EachRangedFieldStepsByItsOwnRuleWithinItsRange) {
  const SaveImage loaded = SaveImage::FromBytes(BuildSave(SmallGame("Ann")));
  const std::vector<SaveField> fields = SaveFields(loaded);
  // Counts the fields that get through the filter below, so that a filter that skips too much
  // can't pass unnoticed. The expected total is 1 + 4 + 3 + 2 + 18 = 28.
  int checked = 0;
  for (const SaveField& f : fields) {
    // The checks below hold only for fields edited directly in steps of one between two fixed
    // ends, so cycling fields, counters, larger steps and unused slots are passed over.
    if (f.Edit != FieldEdit::Direct || f.Motion == FieldMotion::Cycle || f.Counter ||
        f.Range.Step != 1 || SlotUnused(loaded, f))
      continue;
    SCOPED_TRACE(f.Name);
    ASSERT_NE(f.Step, nullptr);
    for (auto [start, way] : {std::pair{f.Range.Low, Way::Lower}, {f.Range.High, Way::Raise}}) {
      SaveImage image = loaded;
      SetNumber(image, f, start);
      // The copy is taken after the starting number is written, so the comparison sees only what
      // the step itself changes.
      const SaveImage before = image;
      EXPECT_EQ(f.Step(image, f, way, 1), 0u) << "at " << start;
      EXPECT_EQ(image, before);
    }
    SaveImage image = loaded;
    // Starting from the low end leaves room for one step up. The filler value already in the save
    // might sit at the high end, where the raise would be refused.
    SetNumber(image, f, f.Range.Low);
    const SaveImage before = image;
    EXPECT_NE(f.Step(image, f, Way::Raise, 1), 0u);
    EXPECT_EQ(FieldNumber(image, f), f.Range.Low + 1);
    for (int o = 0; o < image.Size(); ++o) {
      // Both ends of the write span are inclusive. Bytes inside it are not compared here; the
      // number read back above covers them.
      if (o < f.WriteFrom || o > f.WriteTo) {
        EXPECT_EQ(image.Byte(o), before.Byte(o)) << "byte " << o;
      }
    }
    ++checked;
  }
  // Level, four titles, wounds, skill, land, the one ship's type and condition, and six fields
  // of each of the three towns.
  EXPECT_EQ(checked, 1 + 4 + 3 + 2 + 6 * 3);
}

// Each word stands for its value, case-blind, and a word is a name of no other value.
TEST(FieldTable, WordsAndValuesAnswerEachOther) {
  const SaveImage image = SaveImage::FromBytes(BuildSave(SmallGame("Ann")));
  for (const SaveField& f : SaveFields(image)) {
    for (const FieldWord& w : WordsOf(image, f)) {
      SCOPED_TRACE(f.Name + "=" + w.Word);
      EXPECT_EQ(ParseValue(image, f, w.Word), w.Value);
      EXPECT_EQ(ParseValue(image, f, LowerAscii(w.Word)), w.Value);
    }
  }
  const std::vector<SaveField> fields = SaveFields(image);
  // The short list text is accepted as well as the full word, and the answer is the level 3, not
  // the raw economy byte that holds it in its top two bits.
  EXPECT_EQ(ParseValue(image, Named(fields, "town.1.economy"), "we ****"), 3);
  // An empty ship slot is the number -1, which differs from no value: a word the field doesn't
  // know, such as a title given as a level, yields nullopt.
  EXPECT_EQ(ParseValue(image, Named(fields, "ship.3.type"), "none"), -1);
  EXPECT_EQ(ParseValue(image, Named(fields, "level"), "Duke"), std::nullopt);
}

TEST(FieldTable, GroupsListTheirPartOfTheWholeTable) {
  GameSpec g = SmallGame("Ann");
  // Two log entries push the town table 16 bytes on from 780 to 796, so town 2 starts at 956 and
  // its gold lies at 970.
  g.log.resize(2);
  const SaveImage image = SaveImage::FromBytes(BuildSave(g));
  const std::vector<SaveField> all = SaveFields(image);
  // Runs on across all the groups, so the groups joined in this order must match the whole table
  // field by field, with none missing, repeated or moved.
  size_t listed = 0;
  for (FieldGroup group :
       {FieldGroup::Header, FieldGroup::Record, FieldGroup::Towns, FieldGroup::Log}) {
    for (const SaveField& f : GroupFields(image, group)) {
      // Stops the test before the index could run past the table, should the groups list more
      // fields than it has.
      ASSERT_LT(listed, all.size());
      EXPECT_EQ(f.Name, all[listed].Name);
      EXPECT_EQ(f.Offset, all[listed].Offset);
      ++listed;
    }
  }
  EXPECT_EQ(listed, all.size());
  EXPECT_EQ(FindField(all, "town.2.gold")->Offset, image.TownOffset(2) + 14);
  // The game has towns 0 to 2, so the table has no fields for a town 3.
  EXPECT_EQ(FindField(all, "town.3.gold"), nullptr);
  EXPECT_TRUE(SaveFields(SaveImage()).empty());
}

} // namespace
