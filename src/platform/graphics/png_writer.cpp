/*
 * Encodes pixels as PNG files through libpng. WritePng looks up the shown colour of each screen
 * pixel, paints the pointer over that copy, so the framebuffer stays untouched, and hands it to
 * WriteRows; WriteRgbaPng passes its caller's pixels straight on. Both open the file themselves
 * and close it whether or not the encoding worked.
 */
#include "png_writer.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "pointer_sprite.h"

namespace {

// libpng reports errors by longjmp; nothing here changes after the setjmp. Rows of RGB, or of
// RGBA with `alpha`.
bool WriteRows(FILE* file, const uint8_t* pixels, int W, int H, bool alpha) {
  const int channels = alpha ? 4 : 3;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // An error in a libpng call below jumps back to this test with a non-zero value, so one cleanup
  // serves a failed setup and a failed write.
  if (!info || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, W, H, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < H; ++y) png_write_row(png, pixels + y * W * channels);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

} // namespace

bool WritePng(const std::string& path, const Framebuffer& screen, const PointerState* pointer) {
  constexpr int W = Framebuffer::Width, H = Framebuffer::Height;
  std::vector<uint8_t> rgb(W * H * 3);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Rgb c = screen.Shown(screen.Get(x, y));
      uint8_t* p = &rgb[(y * W + x) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  if (pointer && pointer->Visible())
    for (int row = 0; row < PointerSprite::Height; ++row)
      for (int col = 0; col < PointerSprite::Width; ++col) {
        int x = pointer->x + col, y = pointer->y + row, v = PointerSprite::At(col, row);
        // A pointer near the right or bottom edge is cut off there; its own x and y must not be
        // negative.
        if (v == 0 || x >= W || y >= H) continue;
        uint8_t* p = &rgb[(y * W + x) * 3];
        p[0] = p[1] = p[2] = v == 2 ? 255 : 0;
      }

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, rgb.data(), W, H, false);
  // Closing comes first in the expression, so it happens even when ok is false, and a failed final
  // flush counts as failure.
  return std::fclose(file) == 0 && ok;
}

bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, rgba, width, height, true);
  return std::fclose(file) == 0 && ok;
}
