#include "town_edits.h"

#include "game/town_rules.h"
#include "town_list.h"

void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton) {
  if (row < 6 || row > 50 || row % 2 != 0) return;
  const int j = row / 2 - 3;
  const int town = topRow + j;
  p.HideMouse();
  // A row without a town, or a town outside the loaded bytes, takes no presses.
  if (TownListed(store.Image, town)) {
    bool changed = false;
    if (col >= 20 && col <= 26)
      changed = StepTownField(store.Image, town, TownField::Owner, Range::Owner, leftButton);
    if (col == 32)
      changed = StepTownField(store.Image, town, TownField::Forts, Range::Forts, leftButton);
    if (col >= 41 && col <= 43)
      changed = StepTownField(store.Image, town, TownField::Troops, Range::Troops, leftButton);
    if (col >= 51 && col <= 54)
      changed = StepTownField(store.Image, town, TownField::Citizens, Range::Citizens, leftButton);
    if (col >= 61 && col <= 67) changed = StepTownEconomy(store.Image, town, leftButton);
    if (col >= 72 && col <= 78) changed = StepTownGold(store.Image, town, leftButton);
    // Only the changed row is painted again.
    if (changed) {
      DrawTownRow(p, store, static_cast<int16_t>(town), TownList::RowY(j), true);
      store.Modified = true;
    }
  }
  p.ShowMouse();
}
