// Writes the program's icon as a PNG, each of its pixels made SCALE x SCALE, for the desktop.
//
//   make_icon FILE.png SCALE
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/icon.h"
#include "platform/graphics/png_writer.h"

int main(int argc, char** argv) {
  int scale = argc == 3 ? std::atoi(argv[2]) : 0;
  if (scale < 1 || scale > 16 || argv[1][0] == '-') {
    bool help = argc == 2 && std::string(argv[1]) == "--help";
    std::fprintf(help ? stdout : stderr, "Usage: make_icon FILE.png SCALE\n");
    return help ? 0 : 2;
  }
  const int size = Icon::Size * scale;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      IconPixel p = Icon::At(x / scale, y / scale);
      uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
    }
  if (!WriteRgbaPng(argv[1], size, size, rgba.data())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
