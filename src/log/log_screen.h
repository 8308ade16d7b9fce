#pragma once

#include <cstdint>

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

// Clamps `first` to the last full page and then to 1, and draws entries first to first + 49
// in two columns of 25, with the years of the page at (31, 440).
void DrawLogPage(Platform& p, const TGameStore& store, int32_t& first);
// The first entry of the page DrawLogPage shows for a wish of `first` in a log of `count`.
int32_t ClampLogFirst(int32_t first, int count);

enum class LogAction { None, Home, End, PageUp, PageDown, Leave };

// What one action does to the page that starts at `first`: whether its button is pressed and
// the page redrawn, and the first entry asked for (before DrawLogPage clamps it).
struct LogPaging {
  bool Runs = false;
  int32_t First = 1;
};
LogPaging PageLog(LogAction action, int32_t first, int count);
// The first entry of the page that `notches` of the wheel lead to from the page at `first`:
// each notch pages as PgUp (away from the user) or PgDn does, and stops where they would.
int32_t WheelLogFirst(int32_t first, int notches, int count);
// The first entry End asks for, and the bound PageDown must stay below: the larger of 207 and
// count − 49, so that every entry can be reached.
int32_t LogEndFirst(int count);

// The captain's log of the loaded game, fifty entries a page.
void LogScreen(Platform& p, TGameStore& store, ScreenInput& input, const LogButtons& buttons);
