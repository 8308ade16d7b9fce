/*
 * Turns a mouse press on the towns list into a one-step change of a save field. The cell's row
 * gives the town and its column the value; the field found under that name does the stepping on
 * the working copy.
 */
#include "town_edits.h"

#include "game/save_fields.h"
#include "town_list.h"

void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton) {
  // Towns sit on even cell rows 6 to 50: row 10 gives j = 2, the third row shown.
  if (row < 6 || row > 50 || row % 2 != 0) return;
  const int j = row / 2 - 3;
  const int town = topRow + j;
  p.HideMouse();
  // A row without a town, or a town outside the loaded bytes, takes no presses.
  if (TownListed(store.Image, town)) {
    // Columns between the values give no part, so no field is found and nothing changes.
    const char* part = col >= 20 && col <= 26   ? "owner"
                       : col == 32              ? "forts"
                       : col >= 41 && col <= 43 ? "troops"
                       : col >= 51 && col <= 54 ? "citizens"
                       : col >= 61 && col <= 67 ? "economy"
                       : col >= 72 && col <= 78 ? "gold"
                                                : nullptr;
    const std::vector<SaveField> fields = GroupFields(store.Image, FieldGroup::Towns);
    const SaveField* f =
        part ? FindField(fields, "town." + std::to_string(town) + "." + part) : nullptr;
    // Only the changed row is painted again.
    if (f && f->Step(store.Image, *f, leftButton ? Way::Lower : Way::Raise, 1) != 0) {
      DrawTownRow(p, store, static_cast<int16_t>(town), TownList::RowY(j), true);
      store.Modified = true;
    }
  }
  p.ShowMouse();
}
