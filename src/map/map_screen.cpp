#include "map_screen.h"

#include "widgets/exit_only_screen.h"

void MapScreen(Platform& p, TGameStore&, ScreenInput& input, TButton& exitButton) {
  ExitOnlyScreen(p, input, exitButton);
}
