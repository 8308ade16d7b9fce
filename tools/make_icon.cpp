// Writes the program's icon for the desktop: as a PNG of SIZE x SIZE pixels, or as an SVG of
// the same pixel art.
//
//   make_icon FILE.png SIZE
//   make_icon FILE.svg
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/icon.h"
#include "platform/graphics/png_writer.h"

namespace {
constexpr const char* Usage = "Usage: make_icon FILE.png SIZE\n       make_icon FILE.svg\n";

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
} // namespace

int main(int argc, char** argv) {
  const std::string file = argc >= 2 ? argv[1] : "";
  if (argc == 2 && (file == "--help" || file == "-h")) {
    std::printf("%s", Usage);
    return 0;
  }
  if (argc == 2 && EndsWith(file, ".svg") && file[0] != '-') {
    FILE* out = std::fopen(file.c_str(), "w");
    const std::string svg = Icon::Svg();
    if (out == nullptr || std::fwrite(svg.data(), 1, svg.size(), out) != svg.size() ||
        std::fclose(out) != 0) {
      std::perror(file.c_str());
      return 1;
    }
    return 0;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 0;
  if (size < 1 || size > 1024 || file.empty() || file[0] == '-') {
    std::fprintf(stderr, "%s", Usage);
    return 2;
  }
  std::vector<uint8_t> rgba;
  for (IconPixel p : Icon::Drawn(size)) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
  if (!WriteRgbaPng(file, size, size, rgba.data())) {
    std::perror(file.c_str());
    return 1;
  }
  return 0;
}
