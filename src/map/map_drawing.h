#pragma once

#include "platform/platform.h"
#include "store/game_store.h"

// The map of the MAP command: the viewport (80, 30)-(639, 479) in which map point
// (mx, my) is screen pixel (80 + mx, 30 + my).
namespace MapView {
constexpr int Left = 80, Top = 30, Right = 639, Bottom = 479;
} // namespace MapView

// The coastline alone: three polygons and three ellipses, each filled in colour 2, drawn in
// the current viewport's coordinates (the map viewport's, when DrawMap calls it).
void DrawCoast(Platform& p);

// The whole picture: the coast, every drawn town in its owner's colour with its marks, the
// grey rule, the men and the era. The mouse pointer is hidden while it draws; the full-screen
// viewport is in force afterwards.
void DrawMap(Platform& p, const TGameStore& store);

// The towns that the map draws and the town box can show: 0 to TownCount - 2, each only while
// its record lies within the loaded bytes.
bool MapTown(const TGameStore& store, int town);
// A town's map position, MapX and MapY read as signed 16-bit numbers.
int MapX(const TGameStore& store, int town);
int MapY(const TGameStore& store, int town);
