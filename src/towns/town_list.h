#pragma once

#include <cstdint>
#include <string>

#include "store/game_store.h"

// The geometry of the list: 23 rows, row j centred on y = 52 + 16 j, which is mouse cell row
// 6 + 2 j.
namespace TownList {
constexpr int Rows = 23;
constexpr int RowY(int j) { return 52 + 16 * j; }
} // namespace TownList

// True when `town` has a row of its own: it is one of towns 0 to TownCount and its record
// lies inside the loaded bytes. Any other row is blank and takes no presses.
bool TownListed(const TGameStore& store, int town);

// The texts of a town's row, as the list draws them.
struct TownRowTexts {
  std::string Name, Owner, Forts, Troops, Citizens, Economy, Gold;
};
TownRowTexts TownRow(const TGameStore& store, int town);

// The texts below the list: the town of the treasure fleet ("Spain" for none) and of the
// silver train ("Peru" for none), cut to 15 characters.
std::string TreasureFleetText(const TGameStore& store);
std::string SilverTrainText(const TGameStore& store);

// The first town the list shows for a wish of `topRow`.
int16_t ClampTopRow(const TGameStore& store, int topRow);

// Clamps `topRow` (the caller's variable changes) and draws the headings, the 23 rows and the
// two lines below the list.
void DrawTownList(Platform& p, const TGameStore& store, int16_t& topRow);

// The row of town `town` with its texts centred on `y`; with `erase` the row's band of nine
// pixel rows is painted blue first. A row past the town count, or a town whose record is
// not within the loaded bytes, stays blank.
void DrawTownRow(Platform& p, const TGameStore& store, int16_t town, int y, bool erase);
