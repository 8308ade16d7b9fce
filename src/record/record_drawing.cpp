/*
 * Draws the record's values over the labels and arrows that the alter screen has put up. Each
 * group function wipes its own rectangle, then reads the store afresh and writes its texts, so it
 * can be repeated after an edit without touching its neighbours. DrawRecord paints everything and
 * hides the mouse meanwhile; DrawGroups repaints a selection and leaves the mouse to its caller.
 */
#include "record_drawing.h"

#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/record_rules.h"
#include "widgets/game_colours.h"
#include "widgets/text_place.h"

namespace {

constexpr uint8_t Blue = 1, Value = 12, Yellow = 14;

// Both corners are included. The colour is left at blue, so a caller must set its own before
// writing text, or the text vanishes into the wiped area.
void Clear(Platform& p, int x1, int y1, int x2, int y2) {
  p.SetColor(Blue);
  for (int y = y1; y <= y2; ++y) p.Line(x1, y, x2, y);
}

void Centre(Platform& p, int cx, int y, const std::string& text) {
  p.OutTextXY(Centred(cx, text), y, text);
}

} // namespace

void DrawLevel(Platform& p, const TGameStore& s) {
  // These pixels are columns 7 to 18 of row 8, the cells ClickedField takes as a click on the
  // level.
  Clear(p, 56, 64, 151, 71);
  p.SetColor(Yellow);
  Centre(p, 104, 68, LevelText(s.Byte(Field::Level)));
}

void DrawParty(Platform& p, const TGameStore& s) {
  // One wipe for all six rows; x 116 to 172 stays between the arrows at 96 and 184.
  Clear(p, 116, 136, 172, 224);
  p.SetColor(Value);
  Centre(p, 144, 140, NumberText(SignedWord(s.Image, Field::Men)));
  Centre(p, 144, 156, NumberText(s.Byte(Field::Cannon)));
  Centre(p, 144, 172, NumberText(Triple(s.Image, Field::PartyGold)));
  Centre(p, 144, 188, NumberText(SignedWord(s.Image, Field::Food)));
  Centre(p, 144, 204, NumberText(SignedWord(s.Image, Field::Goods)));
  Centre(p, 144, 220, NumberText(SignedWord(s.Image, Field::TradeGood)));
}

void DrawPersonal(Platform& p, const TGameStore& s) {
  Clear(p, 116, 288, 172, 344);
  p.SetColor(Value);
  Centre(p, 144, 292, NumberText(Triple(s.Image, Field::PersonalGold)));
  // The byte counts lots of 50: a stored 3 is shown as 150.
  Centre(p, 144, 308, NumberText(s.Byte(Field::Land) * 50));
  Centre(p, 144, 324, SkillText(s.Byte(Field::Skill)));
  Centre(p, 144, 340, NumberText(s.Byte(Field::Wounds)));
}

void DrawTitles(Platform& p, const TGameStore& s) {
  Clear(p, 116, 408, 172, 464);
  p.SetColor(Value);
  // One byte per nation, in the order of the labels: Spanish, English, French, Dutch.
  for (int n = 0; n < 4; ++n) Centre(p, 144, 412 + 16 * n, TitleRank(s.Byte(Field::Titles + n)));
}

void DrawShips(Platform& p, const TGameStore& s) {
  Clear(p, 312, 40, 408, 216);
  Clear(p, 496, 40, 592, 216);
  p.SetColor(Value);
  const int count = s.Byte(Field::ShipCount);
  for (int slot = 1; slot <= Field::Slots; ++slot) {
    const int y = 20 + 24 * slot;
    // Slots past the count show "None" and their bytes are not read; the condition column stays
    // blank from the wipe.
    if (slot > count) {
      Centre(p, 360, y, "None");
      continue;
    }
    // Type and condition are both decoded from the slot's single byte.
    Centre(p, 360, y, ShipTypeText(ShipByte(s.Image, slot), s.Era()));
    Centre(p, 544, y, ConditionText(ShipByte(s.Image, slot)));
  }
}

void DrawCargo(Platform& p, const TGameStore& s) {
  Clear(p, 328, 280, 359, 320);
  p.SetColor(Value);
  // The capacity byte counts tens, so a "0" is appended as text: 12 reads "120". The other two
  // lines are already in single units.
  const std::string lines[] = {NumberText(s.Byte(Field::Capacity)) + "0",
                               NumberText(CargoInUse(s.Image)), NumberText(FreeCargo(s.Image))};
  for (int i = 0; i < 3; ++i) p.OutTextXY(RightAligned(360, lines[i]), 284 + 16 * i, lines[i]);
}

void DrawPolitics(Platform& p, const TGameStore& s) {
  Clear(p, 312, 408, 415, 464);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      // A nation has no relation to itself. The other twelve pairs are drawn in both directions,
      // row a towards column b.
      if (a == b) continue;
      uint8_t relation = Relation(s.Image, a, b);
      p.SetColor(RelationColor(relation));
      p.OutTextXY(312 + 32 * b, 412 + 16 * a, std::string(1, RelationLetter(relation)));
    }
}

void DrawRecord(Platform& p, const TGameStore& s) {
  p.HideMouse();
  p.SetColor(Yellow);
  Centre(p, 104, 20, s.CaptainName());
  const uint8_t nation = s.Byte(Field::Nationality);
  SetNationColor(p, nation);
  // Cut to 15 characters to stay inside the left column, whose middle is x 104.
  Centre(p, 104, 36, NationName(nation).substr(0, 15));
  p.SetColor(Yellow);
  p.OutTextXY(84, 52, NumberText(EraYear(s.Era())) + "s");
  DrawLevel(p, s);
  DrawParty(p, s);
  DrawPersonal(p, s);
  DrawTitles(p, s);
  DrawShips(p, s);
  DrawCargo(p, s);
  DrawPolitics(p, s);
  // Kind 0 means no mission, and the two town bytes are then not looked up. The mission has no
  // wipe and no bit in Group, so DrawGroups never repaints it.
  const uint8_t kind = s.Byte(Field::MissionKind);
  if (kind == 0) {
    p.SetColor(Value);
    p.OutTextXY(500, 300, "NONE");
  } else {
    p.SetColor(Yellow);
    p.OutTextXY(416, 284, "Object:");
    p.OutTextXY(416, 300, "Origin:");
    p.OutTextXY(416, 316, "Target:");
    p.SetColor(Value);
    p.OutTextXY(496, 284, MissionText(kind));
    p.OutTextXY(496, 300, s.TownName(s.Byte(Field::MissionOrigin)));
    p.OutTextXY(496, 316, s.TownName(s.Byte(Field::MissionTarget)));
  }
  p.ShowMouse();
}

// Bits are tested independently: Ships | Cargo, 48, redraws both, and 0 draws nothing.
void DrawGroups(Platform& p, const TGameStore& s, unsigned groups) {
  if (groups & Group::Level) DrawLevel(p, s);
  if (groups & Group::Party) DrawParty(p, s);
  if (groups & Group::Personal) DrawPersonal(p, s);
  if (groups & Group::Titles) DrawTitles(p, s);
  if (groups & Group::Ships) DrawShips(p, s);
  if (groups & Group::Cargo) DrawCargo(p, s);
  if (groups & Group::Politics) DrawPolitics(p, s);
}
