#pragma once

#include "platform/platform.h"
#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

// The map of the coasts with the towns of the loaded game; a press on a town shows its box.
// Left by EXIT, F10, X or Esc; changes nothing in the save image.
void MapScreen(Platform& p, TGameStore& store, ScreenInput& input, TButton& exitButton);
