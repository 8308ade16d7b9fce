/*
 * Applies one edit to the store and at once redraws what it changed. An Edit function picks the
 * field and its bounds, then passes them to StepByte, StepGold, StepDown or StepUp, which refuse a
 * move outside the bounds before writing anything. Ship edits go through RecountCapacity, because
 * the capacity is derived from the ship list. This header and record_rules.h both define Way, so
 * one source file cannot include both.
 */
#include "record_edits.h"

#include "record_drawing.h"
#include "record_fields.h"

namespace {

constexpr int GoldStep = 20; // in units of 256: 5120
constexpr uint32_t GoldLow = 5120, GoldHigh = 994000;

// Bytes with a lower and an upper bound that move by one.
bool StepByte(TGameStore& s, int offset, Way way, int low, int high) {
  const int v = s.Byte(offset);
  // A value already outside its range can still be moved back towards it, since only the bound in
  // the direction of travel is tested.
  if (way == Way::Lower ? v <= low : v >= high) return false;
  s.SetByte(offset, static_cast<uint8_t>(way == Way::Lower ? v - 1 : v + 1));
  return true;
}

// A 24-bit gold field moved by 5120 through its upper two bytes.
bool StepGold(TGameStore& s, int offset, Way way) {
  const uint32_t gold = Triple(s, offset);
  if (way == Way::Lower ? gold <= GoldLow : gold >= GoldHigh) return false;
  // The word one byte up counts 256s, so adding 20 adds 5120 and leaves the lowest byte alone:
  // 10000 has an upper word of 39, which becomes 59, and 59 * 256 + 16 is 15120.
  const uint16_t upper = s.Word(offset + 1);
  s.SetWord(offset + 1,
            static_cast<uint16_t>(way == Way::Lower ? upper - GoldStep : upper + GoldStep));
  return true;
}

int ShipCount(const TGameStore& s) { return s.Byte(Field::ShipCount); }

} // namespace

void RecountCapacity(Platform& p, TGameStore& s) {
  uint8_t capacity = 0;
  // Each ship adds twice its type plus one, in tens of units: a Pinnace (0) gives 2 and a Galleon
  // (7) gives 16, together 18 or 180 units. Eight Galleons make 128, which still fits the byte.
  for (int slot = 1; slot <= ShipCount(s); ++slot)
    capacity = static_cast<uint8_t>(capacity + 2 * (ShipByte(s, slot) % 8 + 1));
  s.SetByte(Field::Capacity, capacity);
  DrawShips(p, s);
  DrawCargo(p, s);
}

void StepDown(Platform& p, TGameStore& s, int offset, int low, int count) {
  // A step is taken whole or not at all: with a bound of 24 and a step of 10, 34 goes down to 24
  // but 33 stays.
  if (low >= 0 && SignedWord(s, offset) < low + count) return;
  s.SetWord(offset, static_cast<uint16_t>(s.Word(offset) - count));
  DrawParty(p, s);
  DrawCargo(p, s);
}

void StepUp(Platform& p, TGameStore& s, int offset, int high, int count) {
  if (high >= 0 && SignedWord(s, offset) > high - count) return;
  s.SetWord(offset, static_cast<uint16_t>(s.Word(offset) + count));
  DrawParty(p, s);
  DrawCargo(p, s);
}

void EditLevel(Platform& p, TGameStore& s, Way way) {
  if (StepByte(s, Field::Level, way, 0, 3)) DrawLevel(p, s);
}

void EditMen(Platform& p, TGameStore& s, Way way, int step) {
  // The floor of eight men a ship follows the current ship count, so three ships keep at least 24
  // men.
  if (way == Way::Lower)
    StepDown(p, s, Field::Men, 8 * ShipCount(s), step);
  else
    StepUp(p, s, Field::Men, 700, step);
}

void EditCannon(Platform& p, TGameStore& s, Way way, int step) {
  // Two cannon take one unit of cargo, hence half the step. The comparison is strict: ten more
  // cannon need at least six free units.
  if (way == Way::Lower)
    StepDown(p, s, Field::Cannon, 0, step);
  else if (step / 2 < FreeCargo(s))
    StepUp(p, s, Field::Cannon, 150, step);
}

void EditCargo(Platform& p, TGameStore& s, int offset, Way way, int step) {
  // Raising passes no upper bound, as the free space alone limits it.
  if (way == Way::Lower)
    StepDown(p, s, offset, 0, step);
  else if (FreeCargo(s) >= step)
    StepUp(p, s, offset, -1, step);
}

void EditPartyGold(Platform& p, TGameStore& s, Way way) {
  if (!StepGold(s, Field::PartyGold, way)) return;
  DrawParty(p, s);
  DrawCargo(p, s);
}

void EditPersonalGold(Platform& p, TGameStore& s, Way way) {
  if (StepGold(s, Field::PersonalGold, way)) DrawPersonal(p, s);
}

void EditLand(Platform& p, TGameStore& s, Way way) {
  if (StepByte(s, Field::Land, way, 0, 255)) DrawPersonal(p, s);
}

void EditSkill(Platform& p, TGameStore& s, Way way) {
  if (StepByte(s, Field::Skill, way, 1, 5)) DrawPersonal(p, s);
}

void EditWounds(Platform& p, TGameStore& s, Way way) {
  if (StepByte(s, Field::Wounds, way, 0, 20)) DrawPersonal(p, s);
}

void EditTitle(Platform& p, TGameStore& s, int nation, Way way) {
  if (StepByte(s, Field::Titles + nation, way, 0, 9)) DrawTitles(p, s);
}

void EditShipType(Platform& p, TGameStore& s, int slot, Way way) {
  const int at = Field::Ships + slot - 1;
  if (way == Way::Lower) {
    // Removing the last ship needs it to be a Pinnace and never empties the list. The count has
    // then dropped below this slot, so the next test fails and one call makes one change.
    if (slot == ShipCount(s) && slot > 1 && s.Byte(at) % 8 == 0) {
      s.SetByte(Field::ShipCount, static_cast<uint8_t>(ShipCount(s) - 1));
      s.SetByte(at, 0);
      RecountCapacity(p, s);
    }
    if (slot <= ShipCount(s) && s.Byte(at) % 8 > 0) {
      // The type is above 0 here, so taking one away cannot borrow from the condition bits.
      s.SetByte(at, static_cast<uint8_t>(s.Byte(at) - 1));
      RecountCapacity(p, s);
    }
    return;
  }
  if (slot <= ShipCount(s) && s.Byte(at) % 8 < 7) {
    s.SetByte(at, static_cast<uint8_t>(s.Byte(at) + 1));
    RecountCapacity(p, s);
  }
  // Only the slot right after the last ship can be filled, which keeps the list without gaps. The
  // new ship is an undamaged Pinnace.
  if (slot == ShipCount(s) + 1) {
    s.SetByte(Field::ShipCount, static_cast<uint8_t>(ShipCount(s) + 1));
    s.SetByte(at, 0);
    RecountCapacity(p, s);
    // A new ship needs a crew: at least eight men a ship, set in the low byte.
    if (SignedWord(s, Field::Men) < 8 * ShipCount(s)) {
      s.SetByte(Field::Men, static_cast<uint8_t>(8 * ShipCount(s)));
      DrawParty(p, s);
    }
  }
}

void EditCondition(Platform& p, TGameStore& s, int slot, Way way) {
  const int at = Field::Ships + slot - 1;
  const int condition = s.Byte(at) >> 4;
  if (slot > ShipCount(s) || (way == Way::Lower ? condition <= 0 : condition >= 3)) return;
  s.SetByte(at, static_cast<uint8_t>(way == Way::Lower ? s.Byte(at) - 16 : s.Byte(at) + 16));
  // The condition does not enter into the capacity; this call serves to redraw the ships.
  RecountCapacity(p, s);
}

// A value other than 0, 1 and 255 shows as peace and moves on as peace does.
void CycleRelation(Platform& p, TGameStore& s, int a, int b) {
  const uint8_t v = Relation(s, a, b);
  const uint8_t next = v == 1 ? 255 : v == 255 ? 0 : 1;
  // Both directions get the value that follows a's view of b, so a pair that differed agrees
  // afterwards.
  s.SetByte(Field::Relations + 4 * a + b, next);
  s.SetByte(Field::Relations + 4 * b + a, next);
  DrawPolitics(p, s);
}
