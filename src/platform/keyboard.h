#pragma once

#include <cstdint>

#include "core.h"

// Scan codes of the extended keys, as the second ReadKey gives them.
namespace Scan {
constexpr uint8_t F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                  Down = 80, PgDn = 81, Ins = 82, Del = 83;
}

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
