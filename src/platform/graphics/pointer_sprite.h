#pragma once

#include <cstdint>

// The mouse pointer as we draw it over the frame at present time: an arrow whose tip is the
// hot spot. '.' transparent, 'X' black outline, 'o' white body.
namespace PointerSprite {
constexpr int Width = 11, Height = 18;
constexpr const char* Rows[Height] = {
    "X..........", "XX.........", "XoX........", "XooX.......", "XoooX......", "XooooX.....",
    "XoooooX....", "XooooooX...", "XoooooooX..", "XooooooooX.", "XoooooXXXXX", "XooXooX....",
    "XoX.XooX...", "XX..XooX...", "X....XooX..", ".....XooX..", "......XooX.", "......XXX..",
};

// 0 transparent, 1 black, 2 white at (col, row) of the sprite.
constexpr int At(int col, int row) {
  char c = Rows[row][col];
  return c == 'X' ? 1 : c == 'o' ? 2 : 0;
}
} // namespace PointerSprite
