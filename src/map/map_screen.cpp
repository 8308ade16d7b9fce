#include "map_screen.h"

#include "map_drawing.h"
#include "town_box.h"

void MapScreen(Platform& p, TGameStore& store, ScreenInput& input, TButton& exitButton) {
  bool done = false;
  DrawMap(p, store);
  p.HideMouse();
  exitButton.Draw();
  p.ShowMouse();
  while (!done) {
    p.Delay(33);
    bool leave = false;
    p.GetMouseEvent(input.MouseEvent);
    if (input.MouseEvent.What == evMouseDown) {
      const int x = 8 * input.MouseEvent.Where.X + 4, y = 8 * input.MouseEvent.Where.Y + 4;
      ShowTownBox(p, store, x, y);
      if (exitButton.Contains(x, y)) leave = true;
    }
    if (p.KeyPressed()) {
      const uint8_t key = p.ReadKey();
      input.ExtendedKey = key == 0;
      if (input.ExtendedKey) {
        if (p.ReadKey() == Scan::F10) leave = true;
      } else if (UpCase(key) == 'X' || key == 27) {
        leave = true;
      }
    }
    if (leave) {
      done = true;
      exitButton.Press();
    }
  }
}
