#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "store/game_store.h"

// One mouse press in cell (`col`, `row`) on the list that starts with town `topRow`: the left
// button alone lowers, any other raises. A change repaints the row and marks the game modified.
void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton);
