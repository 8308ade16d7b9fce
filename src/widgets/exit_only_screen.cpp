/*
 * Shows a screen's exit button and waits until it is clicked or X, Esc or F10 is pressed, then
 * plays the button's press.
 */
#include "exit_only_screen.h"

void ExitOnlyScreen(Platform& p, ScreenInput& input, TButton& exitButton) {
  p.HideMouse();
  exitButton.Draw();
  p.ShowMouse();
  for (bool quit = false; !quit;) {
    p.Delay(33);
    p.GetMouseEvent(input.MouseEvent);
    if (input.MouseEvent.What == evMouseDown &&
        exitButton.Contains(input.MouseEvent.Where.X * 8 + 4, input.MouseEvent.Where.Y * 8 + 4))
      quit = true;
    if (p.KeyPressed()) {
      uint8_t key = p.ReadKey();
      // An extended key arrives as 0, with its scan code in the next read.
      input.ExtendedKey = key == 0;
      if (key == 0)
        quit = quit || p.ReadKey() == Scan::F10;
      else
        quit = quit || UpCase(key) == 'X' || key == 27;
    }
  }
  exitButton.Press();
}
