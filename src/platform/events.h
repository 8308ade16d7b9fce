#pragma once

#include "core.h"
#include "input/mouse_queue.h"

// The mouse event layer: presses one at a time, and the pointer's show/hide counter
// (after reset -1, hidden; ShowMouse adds 1 but never above 0; HideMouse subtracts 1).
class Events {
public:
  explicit Events(PlatformCore& core) : core_(core) {}

  // Starts collecting presses and shows the pointer once.
  void InitEvents();
  // Stops collecting presses and hides the pointer.
  void DoneEvents();
  // The oldest press since the last call, or What = evNothing.
  void GetMouseEvent(TEvent& event);
  // The wheel's notches since the last call, positive away from the user; the counter is read
  // and cleared, as the mouse drivers with a wheel keep it.
  int TakeWheel();
  bool WheelWaiting() const { return core_.wheelNotches != 0; }
  void ShowMouse();
  void HideMouse();
  // True once a mouse was found (after InitEvents).
  bool MouseEvents() const { return core_.eventsOn; }
  // The mouse driver's "set pointer position"; not an event.
  void SetMousePos(int x, int y);

private:
  PlatformCore& core_;
};
