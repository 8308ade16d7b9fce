#include "icon.h"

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
  auto level = [d](int strong, int weak) {
    int six = 42 * ((d >> strong) & 1) + 21 * ((d >> weak) & 1);
    return static_cast<uint8_t>((six << 2) | (six >> 4));
  };
  return {level(2, 5), level(1, 4), level(0, 3), 255};
}

} // namespace

IconPixel Icon::At(int x, int y) {
  if (x < 0 || y < 0 || x >= Size || y >= Size) return {};
  char c = Picture[y][x];
  if (c >= '0' && c <= '9') return DefaultColour(c - '0');
  if (c >= 'A' && c <= 'F') return DefaultColour(c - 'A' + 10);
  return {};
}
