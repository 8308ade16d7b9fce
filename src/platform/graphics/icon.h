#pragma once

#include <cstdint>

// The program's icon, 32 x 32, drawn in the default 16 colours: a ship under sail.
struct IconPixel {
  uint8_t r = 0, g = 0, b = 0, a = 0; // a: 0 transparent, 255 opaque
};

namespace Icon {
constexpr int Size = 32;
IconPixel At(int x, int y); // transparent outside the picture
} // namespace Icon
