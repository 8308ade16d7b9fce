/*
 * Turns mouse events on and off and hands out queued presses, with all state kept in the shared
 * core.
 */
#include "events.h"

void Events::InitEvents() {
  core_.presses.Clear();
  core_.eventsOn = true;
  core_.pointer.enabled = true;
  ShowMouse();
}

void Events::DoneEvents() {
  if (!core_.eventsOn) return;
  HideMouse();
  core_.eventsOn = false;
  core_.pointer.enabled = false;
  core_.presses.Clear();
}

void Events::GetMouseEvent(TEvent& event) {
  core_.Poll();
  event = core_.presses.Take();
}

void Events::ShowMouse() {
  // Stops at 0, so two hides (-2) need two shows, while surplus shows don't add up.
  if (core_.pointer.counter < 0) ++core_.pointer.counter;
}

void Events::HideMouse() { --core_.pointer.counter; }

void Events::SetMousePos(int x, int y) {
  core_.pointer.x = x;
  core_.pointer.y = y;
  core_.host.WarpPointer(x, y);
}
