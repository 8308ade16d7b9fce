#include "log_screen.h"

#include "widgets/exit_only_screen.h"

void LogScreen(Platform& p, TGameStore&, ScreenInput& input, const LogButtons& buttons) {
  ExitOnlyScreen(p, input, buttons.Exit);
}
