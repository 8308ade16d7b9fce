/*
 * Applies single edit steps to the save image in place and answers with a bit mask of the value
 * groups that a caller has to show again. The step helpers test the bound before they write, so a
 * refused step leaves the bytes alone. Edits of a ship go on through RecountCapacity, because the
 * stored capacity is derived from the ship bytes, and the ship count in turn sets the lowest
 * number of men. Nothing is kept between calls: bounds that depend on other fields are worked out
 * from the image each time.
 */
#include "record_rules.h"

#include "record_fields.h"
#include "save_fields.h"

namespace {

// Bytes that move by one within their range.
bool StepByte(SaveImage& s, int offset, Way way, FieldRange range) {
  const int v = s.Byte(offset);
  // Only the step leading further out is refused, so a stored value above High can still be
  // lowered one at a time, and one below Low raised.
  if (way == Way::Lower ? v <= range.Low : v >= range.High) return false;
  s.SetByte(offset, static_cast<uint8_t>(way == Way::Lower ? v - 1 : v + 1));
  return true;
}

// A 24-bit gold field moved by its step through its upper two bytes.
bool StepGold(SaveImage& s, int offset, Way way) {
  constexpr FieldRange r = Range::Gold;
  const int64_t gold = Triple(s, offset);
  // With a step of 5120, 5121 can be lowered to 1 but 5120 is refused; 993999 is the highest
  // amount that can be raised, to 999119.
  if (way == Way::Lower ? gold - r.Step < r.Low : gold + r.Step > r.High) return false;
  const uint16_t upper = s.Word(offset + 1);
  // 5120 is 20 * 256, so moving the upper two bytes by 20 moves the gold by exactly one step and
  // the low byte stays as it is. A step that is not a multiple of 256 would lose its remainder
  // here.
  constexpr int units = r.Step / 256;
  s.SetWord(offset + 1, static_cast<uint16_t>(way == Way::Lower ? upper - units : upper + units));
  return true;
}

int ShipCount(const SaveImage& s) { return s.Byte(Field::ShipCount); }

constexpr unsigned PartyAndCargo = Group::Party | Group::Cargo;

} // namespace

// Each ship adds 2 * (type + 1), the type being the low three bits of its byte: types 0 and 7 give
// 2 + 16 = 18. Call it after a change to the ship count or a ship's type.
unsigned RecountCapacity(SaveImage& s) {
  uint8_t capacity = 0;
  for (int slot = 1; slot <= ShipCount(s); ++slot)
    capacity = static_cast<uint8_t>(capacity + 2 * (ShipByte(s, slot) % 8 + 1));
  s.SetByte(Field::Capacity, capacity);
  return Group::Ships | Group::Cargo;
}

unsigned StepDown(SaveImage& s, int offset, int low, int count) {
  // A step is taken whole or not at all: with low 24 and count 10, 34 goes down to 24 while 33 is
  // refused.
  if (low >= 0 && SignedWord(s, offset) < low + count) return Group::None;
  s.SetWord(offset, static_cast<uint16_t>(s.Word(offset) - count));
  return PartyAndCargo;
}

unsigned StepUp(SaveImage& s, int offset, int high, int count) {
  if (high >= 0 && SignedWord(s, offset) > high - count) return Group::None;
  s.SetWord(offset, static_cast<uint16_t>(s.Word(offset) + count));
  return PartyAndCargo;
}

unsigned LevelRule(SaveImage& s, Way way) {
  return StepByte(s, Field::Level, way, Range::Level) ? Group::Level : Group::None;
}

unsigned MenRule(SaveImage& s, Way way, int step) {
  if (way == Way::Lower) return StepDown(s, Field::Men, Range::MenPerShip * ShipCount(s), step);
  return StepUp(s, Field::Men, Range::Men.High, step);
}

unsigned CannonRule(SaveImage& s, Way way, int step) {
  if (way == Way::Lower) return StepDown(s, Field::Cannon, Range::Cannon.Low, step);
  // Half the step must be strictly less than the free space: a step of 1 needs at least 1 free, a
  // step of 10 at least 6.
  if (step / 2 < FreeCargo(s)) return StepUp(s, Field::Cannon, Range::Cannon.High, step);
  return Group::None;
}

unsigned CargoRule(SaveImage& s, int offset, Way way, int step) {
  if (way == Way::Lower) return StepDown(s, offset, Range::Cargo.Low, step);
  if (FreeCargo(s) >= step) return StepUp(s, offset, Range::Cargo.High, step);
  return Group::None;
}

unsigned PartyGoldRule(SaveImage& s, Way way) {
  return StepGold(s, Field::PartyGold, way) ? PartyAndCargo : Group::None;
}

unsigned PersonalGoldRule(SaveImage& s, Way way) {
  return StepGold(s, Field::PersonalGold, way) ? Group::Personal : Group::None;
}

unsigned LandRule(SaveImage& s, Way way) {
  return StepByte(s, Field::Land, way, Range::Land) ? Group::Personal : Group::None;
}

unsigned SkillRule(SaveImage& s, Way way) {
  return StepByte(s, Field::Skill, way, Range::Skill) ? Group::Personal : Group::None;
}

unsigned WoundsRule(SaveImage& s, Way way) {
  return StepByte(s, Field::Wounds, way, Range::Wounds) ? Group::Personal : Group::None;
}

unsigned TitleRule(SaveImage& s, int nation, Way way) {
  return StepByte(s, Field::Titles + nation, way, Range::Title) ? Group::Titles : Group::None;
}

unsigned ShipTypeRule(SaveImage& s, int slot, Way way) {
  const int at = Field::Ships + slot - 1;
  unsigned changed = Group::None;
  if (way == Way::Lower) {
    // Only the last ship can go, and never the one in slot 1, so the list keeps no gaps and this
    // rule cannot empty it.
    if (slot == ShipCount(s) && slot > 1 && s.Byte(at) % 8 == 0) {
      s.SetByte(Field::ShipCount, static_cast<uint8_t>(ShipCount(s) - 1));
      s.SetByte(at, 0);
      changed |= RecountCapacity(s);
    }
    // With a type above 0 the subtraction cannot borrow from the condition bits in the same byte.
    if (slot <= ShipCount(s) && s.Byte(at) % 8 > Range::ShipType.Low) {
      s.SetByte(at, static_cast<uint8_t>(s.Byte(at) - 1));
      changed |= RecountCapacity(s);
    }
    return changed;
  }
  if (slot <= ShipCount(s) && s.Byte(at) % 8 < Range::ShipType.High) {
    s.SetByte(at, static_cast<uint8_t>(s.Byte(at) + 1));
    changed |= RecountCapacity(s);
  }
  if (slot == ShipCount(s) + 1) {
    s.SetByte(Field::ShipCount, static_cast<uint8_t>(ShipCount(s) + 1));
    // Clears the whole byte, so the new ship starts with type 0 and condition 0 whatever the slot
    // held before.
    s.SetByte(at, 0);
    changed |= RecountCapacity(s);
    // A new ship needs a crew: at least eight men a ship, set in the low byte.
    if (SignedWord(s, Field::Men) < Range::MenPerShip * ShipCount(s)) {
      s.SetByte(Field::Men, static_cast<uint8_t>(Range::MenPerShip * ShipCount(s)));
      changed |= Group::Party;
    }
  }
  return changed;
}

unsigned ConditionRule(SaveImage& s, int slot, Way way) {
  const int at = Field::Ships + slot - 1;
  const int condition = s.Byte(at) >> 4;
  if (slot > ShipCount(s) || (way == Way::Lower ? condition <= Range::ShipCondition.Low
                                                : condition >= Range::ShipCondition.High))
    return Group::None;
  // The condition sits in the upper four bits, so 16 is one step of it: 0x25 raised becomes 0x35
  // and keeps type 5.
  s.SetByte(at, static_cast<uint8_t>(way == Way::Lower ? s.Byte(at) - 16 : s.Byte(at) + 16));
  return RecountCapacity(s);
}

// A value other than 0, 1 and 255 shows as peace and moves on as peace does.
unsigned RelationRule(SaveImage& s, int a, int b) {
  const uint8_t v = Relation(s, a, b);
  const uint8_t next = v == 1 ? 255 : v == 255 ? 0 : 1;
  // Both directions take the value worked out from a towards b, so they agree afterwards even if
  // they differed before.
  s.SetByte(Field::Relations + 4 * a + b, next);
  s.SetByte(Field::Relations + 4 * b + a, next);
  return Group::Politics;
}
