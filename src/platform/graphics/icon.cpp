/*
 * Turns a character picture of the program's icon into pixels at a requested size or into SVG
 * text. Both outputs read the picture through Icon::At, which maps a character to an opaque
 * default palette colour or to transparent. Nothing is cached or changed, so calls can come in any
 * order.
 */
#include "icon.h"

#include <algorithm>
#include <cstdio>

namespace {

// One character a pixel: a colour number in hex, '.' for transparent.
// clang-format off
constexpr const char* Picture[Icon::Size] = {
    "................................",
    "..0000000000000000000000000000..",
    ".011111111111111111111111111110.",
    ".011111111111111611111111111110.",
    ".011111111111111644411111111110.",
    ".011111111111111644441111111110.",
    ".011111111111111611111111111110.",
    ".0111111111111FF6FF111111111110.",
    ".011111111111FFF6FFF11111111110.",
    ".01111111111FFFF6FFFF1111111110.",
    ".0111111111FFFFF6FFFFF111111110.",
    ".0111111111FFFF76FFFFF111111110.",
    ".011111111FFFFF76FFFFFF11111110.",
    ".011111111FFFF776FFFFFF11111110.",
    ".01111111FFFFFF76FFFFFFF1111110.",
    ".0111111FFFFFF776FFFFFFFF111110.",
    ".0111111FFFFF7776FFFFFFFF111110.",
    ".011111FFFFFFF776FFFFFFFFF11110.",
    ".01111FFFFFFF7776FFFFFFFFFF1110.",
    ".011111111111111611111111111110.",
    ".016666666666666666666666666110.",
    ".011666EEEEEEEEEEEEEEEEEEE66110.",
    ".011166666666666666666666661110.",
    ".011116660606060606066666611110.",
    ".011111666666666666666666111110.",
    ".099919999999999999999999991990.",
    ".099999199999919999999919999990.",
    ".019999991999999999199999999910.",
    ".099999999999991999999999919990.",
    ".011111111111111111111111111110.",
    "..0000000000000000000000000000..",
    "................................",
};
// clang-format on

// The default colours: palette register n picks DAC n (colour 6 picks 20, 8..15 pick 56..63),
// and DAC d holds the EGA colour of its six bits (r g b bright, then R G B dim).
IconPixel DefaultColour(int colour) {
  static constexpr uint8_t Registers[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                            56, 57, 58, 59, 60, 61, 62, 63};
  int d = Registers[colour & 15];
  // Widens a six-bit level to eight bits by repeating its top bits, so 63 gives 255. Colour 6
  // picks DAC 20 (binary 010100): strong red 42 and weak green 21 become 170, 85, 0.
  auto level = [d](int strong, int weak) {
    int six = 42 * ((d >> strong) & 1) + 21 * ((d >> weak) & 1);
    return static_cast<uint8_t>((six << 2) | (six >> 4));
  };
  return {level(2, 5), level(1, 4), level(0, 3), 255};
}

} // namespace

IconPixel Icon::At(int x, int y) {
  // Coordinates outside the picture read as transparent, which also keeps the array index in
  // range.
  if (x < 0 || y < 0 || x >= Size || y >= Size) return {};
  char c = Picture[y][x];
  if (c >= '0' && c <= '9') return DefaultColour(c - '0');
  if (c >= 'A' && c <= 'F') return DefaultColour(c - 'A' + 10);
  return {};
}

std::vector<IconPixel> Icon::Drawn(int size) {
  // A zero or negative size gives an empty result, and the loops below do not run.
  std::vector<IconPixel> out(static_cast<size_t>(std::max(size, 0)) * std::max(size, 0));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      IconPixel& p = out[static_cast<size_t>(y) * size + x];
      if (size >= Size) {
        // Enlarging takes the nearest source pixel without blending: at size 48, output columns 0
        // and 1 read source column 0, and column 2 reads column 1.
        p = At(x * Size / size, y * Size / size);
        continue;
      }
      // Output pixel x covers [x * Size, (x + 1) * Size) in units of 1 / size of a source pixel.
      uint32_t r = 0, g = 0, b = 0, a = 0;
      for (int sy = y * Size / size; sy * size < (y + 1) * Size; ++sy)
        for (int sx = x * Size / size; sx * size < (x + 1) * Size; ++sx) {
          auto overlap = [size](int s, int o) {
            return std::min((s + 1) * size, (o + 1) * Size) - std::max(s * size, o * Size);
          };
          // At size 24, output column 0 spans 0..32 and takes 24 units of source column 0 and 8 of
          // column 1. The weights of one output pixel add up to Size * Size.
          uint32_t w = static_cast<uint32_t>(overlap(sx, x) * overlap(sy, y));
          IconPixel s = At(sx, sy);
          // Colours are weighted by alpha as well, so transparent pixels do not darken the edges.
          r += w * s.a * s.r, g += w * s.a * s.g, b += w * s.a * s.b, a += w * s.a;
        }
      const uint32_t area = Size * Size;
      // Nothing opaque was covered; leaving here also avoids dividing by zero.
      if (a == 0) continue;
      p = {static_cast<uint8_t>((r + a / 2) / a), static_cast<uint8_t>((g + a / 2) / a),
           static_cast<uint8_t>((b + a / 2) / a), static_cast<uint8_t>((a + area / 2) / area)};
    }
  return out;
}

std::string Icon::Svg() {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                    "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size;) {
      IconPixel p = At(x, y);
      int end = x + 1;
      // Equal neighbours in a row merge into one rectangle: row 1 becomes a single one at x 2,
      // width 28.
      while (end < Size) {
        IconPixel q = At(end, y);
        if (q.r != p.r || q.g != p.g || q.b != p.b || q.a != p.a) break;
        ++end;
      }
      if (p.a != 0) {
        char rect[96];
        std::snprintf(
            rect, sizeof rect,
            "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y,
            end - x, p.r, p.g, p.b);
        svg += rect;
      }
      x = end;
    }
  return svg + "</svg>\n";
}
