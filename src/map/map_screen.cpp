/*
 * Draws the map once and then waits for input until the player leaves. Each pass takes at most one
 * action from the mouse or the keyboard; a press is offered to the town box as well as to the exit
 * button.
 */
#include "map_screen.h"

#include "map_drawing.h"
#include "town_box.h"
#include "widgets/waits.h"

namespace {

enum class Action { None, Leave };

Action KeyAction(bool extended, uint8_t key) {
  if (extended) return key == Scan::F10 ? Action::Leave : Action::None;
  return UpCase(key) == 'X' || key == 27 ? Action::Leave : Action::None;
}

} // namespace

void MapScreen(Platform& p, TGameStore& store, ScreenInput& input, TButton& exitButton) {
  DrawMap(p, store);
  p.HideMouse();
  exitButton.Draw();
  p.ShowMouse();
  const ButtonAction<Action> pressed[] = {{exitButton, Action::Leave}};
  TEvent& event = input.MouseEvent;
  for (bool done = false; !done;) {
    AwaitPass(p);
    Action action = Action::None;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      // Every press goes here, even one on the button, because nothing happens where no town lies.
      ShowTownBox(p, store, x, y);
      action = PressedAction(pressed, x, y, action);
    }
    // A leaving key counts even if a press in the same pass chose nothing.
    if (uint8_t key; ReadPassKey(p, input, key))
      if (const Action byKey = KeyAction(input.ExtendedKey, key); byKey != Action::None)
        action = byKey;
    if (action == Action::Leave) {
      done = true;
      exitButton.Press();
    }
  }
}
