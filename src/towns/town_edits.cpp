/*
 * Changes a town's values one step at a time and turns a mouse press into such a step. A step
 * function reads the value through the town record accessors, refuses at the limit, and otherwise
 * writes the new value and reports true. EditTownAt finds the town and the column under the press,
 * and only a reported change repaints the row and sets Modified.
 */
#include "town_edits.h"

#include "town_list.h"
#include "town_records.h"

bool StepTownField(TGameStore& store, int town, int field, FieldRange range, bool lower) {
  const uint8_t value = TownByte(store, town, field);
  // Only the limit ahead is tested: in a range of 0 to 8, a value of 12 cannot be raised but can
  // be lowered to 11.
  if (lower ? value <= range.Low : value >= range.High) return false;
  SetTownByte(store, town, field, static_cast<uint8_t>(lower ? value - 1 : value + 1));
  return true;
}

bool StepTownEconomy(TGameStore& store, int town, bool lower) {
  constexpr FieldRange r = Range::Economy;
  const uint8_t economy = TownByte(store, town, TownField::Economy);
  const int level = EconomyLevel(economy);
  if (lower ? level <= r.Low : level >= r.High) return false;
  // One level is 64, so the low six bits stay as they are: 69 is level 1 with 5 below it, and 133
  // is level 2 with the same 5.
  SetTownByte(store, town, TownField::Economy,
              static_cast<uint8_t>(lower ? economy - 64 : economy + 64));
  return true;
}

bool StepTownGold(TGameStore& store, int town, bool lower) {
  constexpr FieldRange r = Range::TownGold;
  const int16_t gold = TownGold(store, town);
  if (lower ? gold <= r.Low : gold >= r.High) return false;
  SetTownGold(store, town, static_cast<int16_t>(lower ? gold - 1 : gold + 1));
  return true;
}

void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton) {
  if (row < 6 || row > 50 || row % 2 != 0) return;
  // Row 6 is list row 0 and row 50 is list row 22; with topRow 10, a press in row 8 means town 11.
  const int j = row / 2 - 3;
  const int town = topRow + j;
  p.HideMouse();
  // A row without a town, or a town outside the loaded bytes, takes no presses.
  if (TownListed(store, town)) {
    bool changed = false;
    // The column ranges do not overlap, so at most one step runs and no later one overwrites
    // `changed`.
    if (col >= 20 && col <= 26)
      changed = StepTownField(store, town, TownField::Owner, Range::Owner, leftButton);
    if (col == 32) changed = StepTownField(store, town, TownField::Forts, Range::Forts, leftButton);
    if (col >= 41 && col <= 43)
      changed = StepTownField(store, town, TownField::Troops, Range::Troops, leftButton);
    if (col >= 51 && col <= 54)
      changed = StepTownField(store, town, TownField::Citizens, Range::Citizens, leftButton);
    if (col >= 61 && col <= 67) changed = StepTownEconomy(store, town, leftButton);
    if (col >= 72 && col <= 78) changed = StepTownGold(store, town, leftButton);
    // Only the changed row is painted again.
    if (changed) {
      DrawTownRow(p, store, static_cast<int16_t>(town), TownList::RowY(j), true);
      store.Modified = true;
    }
  }
  p.ShowMouse();
}
