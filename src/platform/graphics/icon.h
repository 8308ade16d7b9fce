#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's icon, 32 x 32, drawn in the default 16 colours: a ship under sail.
struct IconPixel {
  uint8_t r = 0, g = 0, b = 0, a = 0; // a: 0 transparent, 255 opaque
};

namespace Icon {
constexpr int Size = 32;
IconPixel At(int x, int y); // transparent outside the picture

// The sizes the desktop is given, in pixels; the window offers those up to WindowSizeMax.
constexpr int DesktopSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int WindowSizeMax = 64;

// The picture at `size` x `size` pixels, row by row. A whole multiple of 32 repeats each
// pixel; a larger size takes the nearest pixel, so the edges stay sharp; a smaller one averages
// the pixels each covers (by their opacity), as nothing else would keep the mast and the sail.
std::vector<IconPixel> Drawn(int size);

// The same pixel art as an SVG drawing: a square of 32 units per side, one rectangle per run
// of one colour in a row.
std::string Svg();
} // namespace Icon
