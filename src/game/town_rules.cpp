/*
 * Moves one town value by a single step. Each function reads the value, returns false when it is
 * already at or past the limit in the step's direction, and otherwise writes the new value back
 * through town_records.
 */
#include "town_rules.h"

#include "town_records.h"

bool StepTownField(SaveImage& image, int town, int field, FieldRange range, bool lower) {
  const uint8_t value = TownByte(image, town, field);
  if (lower ? value <= range.Low : value >= range.High) return false;
  SetTownByte(image, town, field, static_cast<uint8_t>(lower ? value - 1 : value + 1));
  return true;
}

bool StepTownEconomy(SaveImage& image, int town, bool lower) {
  constexpr FieldRange r = Range::Economy;
  const uint8_t economy = TownByte(image, town, TownField::Economy);
  const int level = EconomyLevel(economy);
  if (lower ? level <= r.Low : level >= r.High) return false;
  // 64 is the lower of the two level bits, so the other six stay: 0x45 raised becomes 0x85, level
  // 1 to 2.
  SetTownByte(image, town, TownField::Economy,
              static_cast<uint8_t>(lower ? economy - 64 : economy + 64));
  return true;
}

bool StepTownGold(SaveImage& image, int town, bool lower) {
  constexpr FieldRange r = Range::TownGold;
  const int16_t gold = TownGold(image, town);
  if (lower ? gold <= r.Low : gold >= r.High) return false;
  SetTownGold(image, town, static_cast<int16_t>(lower ? gold - 1 : gold + 1));
  return true;
}
