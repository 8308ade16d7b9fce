#include "alter_screen.h"

#include "widgets/exit_only_screen.h"

void AlterScreen(Platform& p, TGameStore&, ScreenInput& input, const AlterButtons& buttons) {
  p.SetBkColor(1);
  ExitOnlyScreen(p, input, buttons.Exit);
}
