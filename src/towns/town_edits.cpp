#include "town_edits.h"

#include "town_list.h"
#include "town_records.h"

namespace {

// A change has been made to the town's record: its row is painted again, and only it.
void Apply(Platform& p, TGameStore& store, const TownPress& press) {
  DrawTownRow(p, store, static_cast<int16_t>(press.Town), press.Y, true);
  store.Modified = true;
}

void StepEconomy(Platform& p, TGameStore& store, const TownPress& press) {
  const uint8_t economy = TownByte(store, press.Town, TownField::Economy);
  if (press.LeftButton ? economy < 64 : economy >= 192) return;
  SetTownByte(store, press.Town, TownField::Economy,
              static_cast<uint8_t>(press.LeftButton ? economy - 64 : economy + 64));
  Apply(p, store, press);
}

void StepGold(Platform& p, TGameStore& store, const TownPress& press) {
  const int16_t gold = TownGold(store, press.Town);
  if (press.LeftButton ? gold <= 0 : gold >= 500) return;
  SetTownGold(store, press.Town, static_cast<int16_t>(press.LeftButton ? gold - 1 : gold + 1));
  Apply(p, store, press);
}

} // namespace

void StepTownField(Platform& p, TGameStore& store, const TownPress& press, int field, int low,
                   int high) {
  const uint8_t value = TownByte(store, press.Town, field);
  if (press.LeftButton ? value <= low : value >= high) return;
  SetTownByte(store, press.Town, field,
              static_cast<uint8_t>(press.LeftButton ? value - 1 : value + 1));
  Apply(p, store, press);
}

void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton) {
  if (row < 6 || row > 50 || row % 2 != 0) return;
  const int j = row / 2 - 3;
  const TownPress press{topRow + j, TownList::RowY(j), leftButton};
  p.HideMouse();
  // A row without a town, or a town outside the loaded bytes, takes no presses.
  if (TownListed(store, press.Town)) {
    if (col >= 20 && col <= 26) StepTownField(p, store, press, TownField::Owner, 0, 3);
    if (col == 32) StepTownField(p, store, press, TownField::Forts, 0, 4);
    if (col >= 41 && col <= 43) StepTownField(p, store, press, TownField::Troops, 1, 60);
    if (col >= 51 && col <= 54) StepTownField(p, store, press, TownField::Citizens, 2, 99);
    if (col >= 61 && col <= 67) StepEconomy(p, store, press);
    if (col >= 72 && col <= 78) StepGold(p, store, press);
  }
  p.ShowMouse();
}
