/*
 * Runs the towns screen until the user leaves it. Each pass of the loop gathers the wheel, a mouse
 * press and a key; a press is offered to the list as an edit and to the buttons as an action.
 * Wheel movement is applied first, then the one action left. topRow holds the scroll position, and
 * DrawTownList corrects it through its reference parameter.
 */
#include "towns_screen.h"

#include "town_edits.h"
#include "town_list.h"
#include "widgets/waits.h"

namespace {

enum class Action { None, LineUp, LineDown, PageUp, PageDown, Leave };

Action KeyAction(bool extended, uint8_t key) {
  // Extended keys have their own codes, so they are matched apart from characters; every case
  // returns, and none reaches the second switch.
  if (extended) {
    switch (key) {
    case Scan::Up: return Action::LineUp;
    case Scan::Down: return Action::LineDown;
    case Scan::PgUp: return Action::PageUp;
    case Scan::PgDn: return Action::PageDown;
    case Scan::F10: return Action::Leave;
    default: return Action::None;
    }
  }
  switch (UpCase(key)) {
  case '8': return Action::LineUp;
  case '2': return Action::LineDown;
  case '9': return Action::PageUp;
  case '3': return Action::PageDown;
  case 'X':
  case 27: return Action::Leave;
  default: return Action::None;
  }
}

} // namespace

void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons) {
  int16_t topRow = 0;
  DrawTownList(p, store, topRow);
  p.HideMouse();
  buttons.PgUp.Draw();
  buttons.PgDn.Draw();
  buttons.Exit.Draw();
  p.ShowMouse();
  const ButtonAction<Action> pressed[] = {{buttons.PgUp, Action::PageUp},
                                          {buttons.PgDn, Action::PageDown},
                                          {buttons.Exit, Action::Leave}};
  TEvent& event = input.MouseEvent;
  StartPasses(p);
  for (bool done = false; !done;) {
    const int wheel = AwaitPass(p);
    Action action = Action::None;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      // Mouse positions are in 8-pixel cells, while the buttons are tested with the pixel at the
      // cell's centre: cell 10 gives 84.
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      EditTownAt(p, store, topRow, event.Where.X, event.Where.Y, event.Buttons == mbLeftButton);
      action = PressedAction(pressed, x, y, action);
    }
    // A key with a meaning here replaces the action of a press in the same pass; any other key
    // leaves it standing.
    if (uint8_t key; ReadPassKey(p, input, key))
      if (const Action byKey = KeyAction(input.ExtendedKey, key); byKey != Action::None)
        action = byKey;
    // A notch moves the list a line, as Up and Down do; the notches of one pass move it at
    // once and never past its ends, so a quick turn neither lags behind nor piles up there.
    if (const int16_t wheeled = ClampTopRow(store, topRow - wheel);
        wheel != 0 && wheeled != topRow) {
      // A positive wheel count scrolls up: from row 5, a count of 2 gives 3 and a count of 8 stops
      // at 0.
      topRow = wheeled;
      DrawTownList(p, store, topRow);
    }
    if (action == Action::None) continue;
    p.HideMouse();
    switch (action) {
    case Action::LineUp:
      if (topRow > 0) {
        --topRow;
        DrawTownList(p, store, topRow);
      }
      break;
    case Action::LineDown:
      // May step past the end; DrawTownList then clamps topRow back, so the excess never builds
      // up.
      ++topRow;
      DrawTownList(p, store, topRow);
      break;
    case Action::PageUp:
      if (topRow > 0) {
        buttons.PgUp.Press();
        topRow = 0;
        DrawTownList(p, store, topRow);
      }
      break;
    case Action::PageDown:
      buttons.PgDn.Press();
      // A fixed target rather than a page further, cut to the last permitted row: with 40 towns it
      // becomes 18.
      topRow = 30;
      DrawTownList(p, store, topRow);
      break;
    case Action::Leave:
      // The loop tests this only at its head, so the button's press and ShowMouse still run before
      // the screen ends.
      done = true;
      buttons.Exit.Press();
      break;
    case Action::None: break;
    }
    p.ShowMouse();
  }
}
