#pragma once

#include <cstdint>
#include <string>

#include "game/town_records.h"
#include "platform/platform.h"
#include "store/game_store.h"

// The geometry of the list: 23 rows, row j centred on y = 52 + 16 j, which is mouse cell row
// 6 + 2 j.
namespace TownList {
constexpr int Rows = 23;
constexpr int RowY(int j) { return 52 + 16 * j; }
} // namespace TownList

// The first town the list shows for a wish of `topRow`.
int16_t ClampTopRow(const TGameStore& store, int topRow);

// Clamps `topRow` (the caller's variable changes) and draws the headings, the 23 rows and the
// two lines below the list.
void DrawTownList(Platform& p, const TGameStore& store, int16_t& topRow);

// The row of town `town` with its texts centred on `y`; with `erase` the row's band of nine
// pixel rows is painted blue first. A row past the town count, or a town whose record is
// not within the loaded bytes, stays blank.
void DrawTownRow(Platform& p, const TGameStore& store, int16_t town, int y, bool erase);
