#pragma once

#include "platform/platform.h"
#include "store/game_store.h"

// The box of one town below the map: its name, owner, forts, soldiers, economy, citizens,
// gold and what else is there.

// The search's mark for "no town": not a town index, so every drawn town can be found.
constexpr int NoTown = -1;
// The last drawn town whose screen position lies less than 6 pixels from (x, y) in x and in
// y; NoTown when there is none.
int TownAt(const TGameStore& store, int x, int y);
// Shows the box of the town at screen point (x, y); does nothing when there is none there.
void ShowTownBox(Platform& p, const TGameStore& store, int x, int y);
// Paints the rectangle, clamped to the screen, in the background colour; the viewport stays
// as it was. Does nothing unless x1 < x2 and y1 < y2 after the clamp.
void ClearBox(Platform& p, int x1, int y1, int x2, int y2);
