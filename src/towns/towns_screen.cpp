#include "towns_screen.h"

#include "widgets/exit_only_screen.h"

void TownsScreen(Platform& p, TGameStore&, ScreenInput& input, const TownsButtons& buttons) {
  ExitOnlyScreen(p, input, buttons.Exit);
}
