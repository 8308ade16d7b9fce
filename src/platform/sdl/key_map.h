#pragma once

#include <SDL.h>

#include "../host.h"

// Turns SDL keyboard events into the keystrokes the BIOS buffer held: a character with its scan
// code, or character 0 with the scan code of an extended key.
//
// Characters come only from text events, since the key-down symbol is the unshifted key. Keys
// that send no text (Esc, Enter, Backspace, Tab, Ctrl+letter, the grey cursor keys, F1..F10)
// come from the key-down. A keypad key is held back: its digit's text event follows the
// key-down exactly when NumLock is on; anything else means it was a cursor key.
class KeyTranslator {
public:
  void Feed(const SDL_Event& event, InputSink& sink);
  // The events at hand are used up: a held keypad key without its text is a cursor key.
  void Flush(InputSink& sink);
  bool Holding() const { return heldKeypad_ != 0; }

private:
  void KeyDown(const SDL_KeyboardEvent& key, InputSink& sink);
  void Text(const char* utf8, InputSink& sink);

  uint8_t heldKeypad_ = 0;   // PC scan code of the keypad key waiting for its text, or 0
  bool textBlocked_ = false; // Alt or Ctrl was down at the last key event
};
