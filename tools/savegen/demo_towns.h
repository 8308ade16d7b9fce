#pragma once

#include <utility>
#include <vector>

#include "save_builder.h"

// The town tables of the demo games: 41 to 61 records (a town-count byte of 40 to 60), every
// owner, forts 0 to 4, every economy level, gold from 0 to 500, all four contact values, map
// positions on the coastline, a few names with a zero byte inside, and the silver-train,
// treasure-fleet and marked-town bytes pointing at towns or at 100 and more.
//
// Sets `game.towns`, `game.townCountByte` and the three pointer bytes of demo game `n`, and
// makes the file long enough for the table, within 6001 to 9000 bytes. Call it after the
// game's log is in place, since the table lies behind the log.
void AddDemoTowns(GameSpec& game, int n);

// The points of the map (x 0..480, y 0..340) at which demo towns lie: the vertices of the
// drawn coastline that are not on the map's border, none within 4 pixels of another.
const std::vector<std::pair<int, int>>& CoastPoints();
