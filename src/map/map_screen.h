#pragma once

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

// The map of the coasts with the towns of the loaded game.
void MapScreen(Platform& p, TGameStore& store, ScreenInput& input, TButton& exitButton);
