#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The credits lines: the contact and terms lines of the credits screen, the version line of
// the title box and the line of the opening screen.
class TCreditsText {
public:
  void Init(Platform& platform, uint8_t n1, uint8_t n2, uint8_t n3);
  void Done() {}
  // Prints line n (1..10) at (x, y) in `color`, leaving the drawing colour as it was.
  void PrintLine(int n, int x, int y, int color);

  std::string Line1, Line2, Line3, Line4, Line5, Line6, Line7, LinePrefix, Line8, Line9, Line10;

private:
  Platform* P = nullptr;
};
