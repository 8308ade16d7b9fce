#include "towns_screen.h"

#include "town_edits.h"
#include "town_list.h"

void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons) {
  enum Action { None, LineUp, LineDown, PageUp, PageDown, Leave };
  int16_t topRow = 0;
  bool done = false;
  DrawTownList(p, store, topRow);
  p.HideMouse();
  buttons.PgUp.Draw();
  buttons.PgDn.Draw();
  buttons.Exit.Draw();
  p.ShowMouse();
  TEvent& event = input.MouseEvent;
  while (!done) {
    p.Delay(33);
    Action action = None;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      EditTownAt(p, store, topRow, event.Where.X, event.Where.Y, event.Buttons == mbLeftButton);
      if (buttons.PgUp.Contains(x, y)) action = PageUp;
      if (buttons.PgDn.Contains(x, y)) action = PageDown;
      if (buttons.Exit.Contains(x, y)) action = Leave;
    }
    if (p.KeyPressed()) {
      const uint8_t key = p.ReadKey();
      input.ExtendedKey = key == 0;
      if (key == 0) {
        switch (p.ReadKey()) {
        case Scan::Up: action = LineUp; break;
        case Scan::Down: action = LineDown; break;
        case Scan::PgUp: action = PageUp; break;
        case Scan::PgDn: action = PageDown; break;
        case Scan::F10: action = Leave; break;
        }
      } else {
        switch (UpCase(key)) {
        case '8': action = LineUp; break;
        case '2': action = LineDown; break;
        case '9': action = PageUp; break;
        case '3': action = PageDown; break;
        case 'X':
        case 27: action = Leave; break;
        }
      }
    }
    if (action == None) continue;
    p.HideMouse();
    switch (action) {
    case LineUp:
      if (topRow > 0) {
        --topRow;
        DrawTownList(p, store, topRow);
      }
      break;
    case LineDown:
      ++topRow;
      DrawTownList(p, store, topRow);
      break;
    case PageUp:
      if (topRow > 0) {
        buttons.PgUp.Press();
        topRow = 0;
        DrawTownList(p, store, topRow);
      }
      break;
    case PageDown:
      buttons.PgDn.Press();
      topRow = 30;
      DrawTownList(p, store, topRow);
      break;
    case Leave:
      done = true;
      buttons.Exit.Press();
      break;
    case None: break;
    }
    p.ShowMouse();
  }
}
