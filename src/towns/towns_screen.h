#pragma once

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

struct TownsButtons {
  TButton& Exit;
  TButton& PgUp;
  TButton& PgDn;
};

// The towns of the loaded game.
void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons);
