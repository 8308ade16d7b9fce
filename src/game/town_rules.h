#pragma once

#include "save_fields.h"
#include "save_image.h"

// The towns' edit rules, without drawing: one step of a value of town `town`, lowering with
// `lower`, raising otherwise, within its range (save_fields.h). True when the value
// changed; a value outside its range only moves towards it. The towns screen repaints the row
// and marks the game modified; the command line's --set reaches a value by the same rules.
// The owner, forts, troops and citizens move by one.
bool StepTownField(SaveImage& image, int town, int field, FieldRange range, bool lower);
// The top two bits, the level; the low six are carried along.
bool StepTownEconomy(SaveImage& image, int town, bool lower);
// The two bytes as one signed number.
bool StepTownGold(SaveImage& image, int town, bool lower);
