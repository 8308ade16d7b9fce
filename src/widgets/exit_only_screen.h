#pragma once

#include "button.h"
#include "screen_input.h"

// A screen of the common shape with nothing on it but its EXIT button, left by the button,
// F10, X or Esc. It stands in for screens still to be built.
void ExitOnlyScreen(Platform& p, ScreenInput& input, TButton& exitButton);
