#pragma once

#include "store/game_store.h"
#include "widgets/screen_input.h"

void DrawFameTable(Platform& p, const TGameStore& store);
// The hall of fame as the last slot scan read it; returns on any key or mouse press.
void FameScreen(Platform& p, const TGameStore& store, ScreenInput& input);
