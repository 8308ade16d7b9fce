#include "keyboard.h"

#include <limits>

bool Keyboard::KeyPressed() {
  if (scanPending_) return true;
  if (!core_.windowOpen) return false;
  core_.Poll();
  return !core_.keys.Empty() || core_.closeRequested;
}

uint8_t Keyboard::ReadKey() {
  if (scanPending_) {
    scanPending_ = false;
    return pendingScan_;
  }
  if (!core_.windowOpen) {
    // Text mode: the terminal's key; the end of input counts as a key too.
    int key = core_.host.TermReadKey();
    core_.Poll(); // a signal that cut the read short
    return key < 0 ? 0x1A : static_cast<uint8_t>(key);
  }
  while (core_.keys.Empty() && !core_.closeRequested)
    core_.Pump(std::numeric_limits<int64_t>::max());
  // Typed keys first, then Esc for as long as a close waits to be taken.
  if (core_.keys.Empty()) return 27;
  KeyBuffer::Stroke s = core_.keys.Pop();
  if (s.character == 0) {
    scanPending_ = true;
    pendingScan_ = s.scan;
  }
  return s.character;
}
