#pragma once

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

struct LogButtons {
  TButton& Exit;
  TButton& PgUp;
  TButton& PgDn;
  TButton& Home;
  TButton& End;
};

// The captain's log of the loaded game, fifty entries a page.
void LogScreen(Platform& p, TGameStore& store, ScreenInput& input, const LogButtons& buttons);
