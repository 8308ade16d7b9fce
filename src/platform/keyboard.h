#pragma once

#include <cstdint>

#include "core.h"
#include "input/scan_codes.h"

// The keyboard as Crt reads it: ReadKey gives the character, or 0 and then the scan code of an
// extended key on the next call. While no graphics window is open, keys come from the text
// terminal instead.
class Keyboard {
public:
  explicit Keyboard(PlatformCore& core) : core_(core) {}

  bool KeyPressed();
  // Blocks (sleeping) until a key is there.
  uint8_t ReadKey();

private:
  PlatformCore& core_;
  bool scanPending_ = false;
  uint8_t pendingScan_ = 0;
};

// Changes only a..z.
constexpr uint8_t UpCase(uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
