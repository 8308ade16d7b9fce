#pragma once

#include <cstdint>

#include "store/game_store.h"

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
