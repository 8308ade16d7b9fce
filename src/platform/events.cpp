/*
 * Turns the core's mouse input on and off and takes from it the presses and wheel notches gathered
 * while it was on.
 */
#include "events.h"

void Events::InitEvents() {
  core_.presses.Clear();
  core_.eventsOn = true;
  core_.pointer.enabled = true;
  ShowMouse();
}

void Events::DoneEvents() {
  // A repeated call stops here, since lowering the pointer's counter twice would need two
  // ShowMouse calls to undo.
  if (!core_.eventsOn) return;
  HideMouse();
  core_.eventsOn = false;
  core_.pointer.enabled = false;
  core_.presses.Clear();
  core_.wheelNotches = 0;
}

void Events::GetMouseEvent(TEvent& event) {
  core_.Poll();
  event = core_.presses.Take();
}

int Events::TakeWheel() {
  int notches = core_.wheelNotches;
  core_.wheelNotches = 0;
  return notches;
}

void Events::ShowMouse() {
  if (core_.pointer.counter < 0) ++core_.pointer.counter;
}

void Events::HideMouse() { --core_.pointer.counter; }

void Events::SetMousePos(int x, int y) {
  core_.pointer.x = x;
  core_.pointer.y = y;
  core_.host.WarpPointer(x, y);
}
