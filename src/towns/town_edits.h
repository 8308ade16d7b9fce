#pragma once

#include <cstdint>

#include "store/game_store.h"
#include "store/save_fields.h"

// The towns' edit rules, without drawing: one step of a value of town `town`, lowering with
// `lower`, raising otherwise, within its range (store/save_fields.h). True when the value
// changed; a value outside its range only moves towards it. The towns screen repaints the row
// and marks the game modified; the command line's --set reaches a value by the same rules.
// The owner, forts, troops and citizens move by one.
bool StepTownField(TGameStore& store, int town, int field, FieldRange range, bool lower);
// The top two bits, the level; the low six are carried along.
bool StepTownEconomy(TGameStore& store, int town, bool lower);
// The two bytes as one signed number.
bool StepTownGold(TGameStore& store, int town, bool lower);

// One mouse press in cell (`col`, `row`) on the list that starts with town `topRow`: the left
// button alone lowers, any other raises. A change repaints the row and marks the game modified.
void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton);
