#pragma once

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

struct AlterButtons {
  TButton& Reset;
  TButton& Exit;
  TButton& Step1;
  TButton& Step10;
  TButton& Step100;
};

// The captain's record of the loaded game, edited in place.
void AlterScreen(Platform& p, TGameStore& store, ScreenInput& input, const AlterButtons& buttons);
