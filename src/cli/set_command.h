#pragma once

#include <string>
#include <vector>

#include "game_file.h"

// Changes named fields of a loaded game by the screens' own edit rules, as a player could on
// the screens: the same bounds, the same cross-field rules (the free cargo, eight men a ship,
// ships added and removed only at the end of the list), each value reached step by step.
// All or nothing: false, with the game as it was and one line for each assignment refused,
// naming the field and what it accepts, when any cannot be reached or does not hold with the
// others.
bool ApplyAssignments(GameFile& game, const std::vector<std::string>& assignments,
                      std::vector<std::string>& troubles);
