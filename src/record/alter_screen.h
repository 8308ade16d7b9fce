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

// The captain's record of the loaded game, edited in place: arrows lower and raise values by
// the step (1, 10 or 100), clicks on the level and on the relation letters change them, RESET
// throws all changes away.
void AlterScreen(Platform& p, TGameStore& store, ScreenInput& input, const AlterButtons& buttons);

void DrawAlterScreen(Platform& p, TGameStore& store, const AlterButtons& buttons, int step);
void DrawStep(Platform& p, int step);
// One mouse press in cell (col, row) with `buttons` down; every press marks the game modified.
void ClickRecord(Platform& p, TGameStore& store, int col, int row, int step, uint8_t buttons);
// Every change since the game was loaded or last saved is undone and the values redrawn.
void ResetImage(Platform& p, TGameStore& store);
