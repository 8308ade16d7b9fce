#pragma once

#include <cstddef>

#include "button.h"
#include "platform/platform.h"

// The event record and the extended-key flag that every screen loop fills. The program owns
// the one instance; screens and dialogs receive it.
struct ScreenInput {
  TEvent MouseEvent;
  bool ExtendedKey = false;
};

// Every screen loop reads a pass in one shape (waits.h says how the pass waits):
//   const int wheel = AwaitPass(p);
//   p.GetMouseEvent(input.MouseEvent);            a press: its regions, then PressedAction
//   if (ReadPassKey(p, input, key)) ...           a key replaces the press's action
// and then carries out the action.

// One key, when one waits: a character, or after a 0 the scan code of an extended key, with
// ExtendedKey telling which. False when no key waits.
bool ReadPassKey(Platform& p, ScreenInput& input, uint8_t& key);

// A button of a screen and the action a press on it chooses.
template <typename Action> struct ButtonAction {
  TButton& Button;
  Action Chosen;
};

// The action of the last of `buttons` whose face holds the press point (x, y), else `action`:
// the buttons are tested in order and a later hit replaces an earlier one.
template <typename Action, size_t N>
Action PressedAction(const ButtonAction<Action> (&buttons)[N], int x, int y, Action action) {
  for (const ButtonAction<Action>& b : buttons)
    if (b.Button.Contains(x, y)) action = b.Chosen;
  return action;
}
