#pragma once

#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/screen_input.h"

struct TownsButtons {
  TButton& Exit;
  TButton& PgUp;
  TButton& PgDn;
};

// The towns of the loaded game: 23 rows scrolled by Up/Down (8/2) and PgUp/PgDn (the buttons,
// the keys, 9/3); a left press on a value lowers it by one step, any other button raises it.
// Left by EXIT, X, Esc or F10.
void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons);
