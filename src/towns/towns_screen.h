#pragma once

#include <cstdint>

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

struct TownsButtons {
  TButton& Exit;
  TButton& PgUp;
  TButton& PgDn;
};

// The geometry of the list: 23 rows, row j centred on y = 52 + 16 j, which is mouse cell row
// 6 + 2 j.
namespace TownList {
constexpr int Rows = 23;
constexpr int RowY(int j) { return 52 + 16 * j; }
} // namespace TownList

// The towns of the loaded game: 23 rows scrolled by Up/Down (8/2) and PgUp/PgDn (the buttons,
// the keys, 9/3); a left press on a value lowers it by one step, any other button raises it.
// Left by EXIT, X, Esc or F10.
void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons);

// The first town the list shows for a wish of `topRow`: at least 0, then at most
// TownCount - 22 (the upper clamp last). A table of fewer than 23 towns starts at 0.
int16_t ClampTopRow(const TGameStore& store, int16_t topRow);

// True when town `town` has a row of its own: it is one of towns 0 to TownCount and its record
// lies inside the loaded bytes. Any other row is blank and takes no presses.
bool TownListed(const TGameStore& store, int town);

// Clamps `topRow` (the caller's variable changes) and draws the headings, the 23 rows and the
// two lines below the list.
void DrawTownList(Platform& p, const TGameStore& store, int16_t& topRow);

// The row of town `town` with its texts centred on `y`; with `erase` the row's band of nine
// pixel rows is painted blue first. A town without a row (TownListed) draws nothing.
void DrawTownRow(Platform& p, const TGameStore& store, int16_t town, int y, bool erase);

// The press of one town's value, as EditTownAt has found it.
struct TownPress {
  int Town;
  int Y;           // the centre of the town's row
  bool LeftButton; // exactly the left button
};

// The one-step rule of the owner, forts, troops and citizens: the left button lowers the byte
// at `field` of the town by one while it is above `low`, any other raises it while it is below
// `high`. A change repaints the row and marks the game modified.
void StepTownField(Platform& p, TGameStore& store, const TownPress& press, int field, int low,
                   int high);

// One mouse press in cell (`col`, `row`) on the list that starts with town `topRow`.
void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton);
