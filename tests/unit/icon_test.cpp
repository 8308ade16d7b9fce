#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/graphics/icon.h"

namespace {

bool Same(IconPixel a, IconPixel b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whole multiples repeat each pixel; larger sizes keep sharp edges.
TEST(Icon, LargerSizesRepeatThePixels) {
  for (int size : {32, 48, 64, 128, 256}) {
    std::vector<IconPixel> drawn = Icon::Drawn(size);
    ASSERT_EQ(drawn.size(), size_t(size) * size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        IconPixel p = drawn[size_t(y) * size + x];
        ASSERT_TRUE(p.a == 0 || p.a == 255) << size << ": " << x << "," << y;
        if (size % Icon::Size == 0) {
          ASSERT_TRUE(Same(p, Icon::At(x * Icon::Size / size, y * Icon::Size / size)))
              << size << ": " << x << "," << y;
        }
      }
  }
}

// At 16 each pixel is the average of four, weighted by their opacity: the corner of the frame
// is half black, half transparent; inside, the sea's blue stays blue.
TEST(Icon, SmallerSizesAverageByOpacity) {
  std::vector<IconPixel> drawn = Icon::Drawn(16);
  EXPECT_EQ(drawn[0].a, 0);           // four transparent pixels
  IconPixel edge = drawn[1 * 16 + 0]; // (0..1, 2..3): two of them black
  EXPECT_TRUE(Same(edge, IconPixel{0, 0, 0, 128}));
  EXPECT_TRUE(Same(drawn[1 * 16 + 1], Icon::At(2, 2)));
  // At 24 no pixel is lost: the opacity adds up to that of the whole picture, scaled.
  double whole = 0, small = 0;
  for (int y = 0; y < Icon::Size; ++y)
    for (int x = 0; x < Icon::Size; ++x) whole += Icon::At(x, y).a;
  for (IconPixel p : Icon::Drawn(24)) small += p.a;
  EXPECT_NEAR(small, whole * 24 * 24 / (32 * 32), 24 * 24 * 0.5);
}

// The SVG's rectangles, painted, give exactly the pixel art.
TEST(Icon, SvgIsThePixelArt) {
  const std::string svg = Icon::Svg();
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  IconPixel painted[Icon::Size][Icon::Size] = {};
  std::istringstream lines(svg);
  std::string line;
  int rects = 0;
  while (std::getline(lines, line)) {
    int x, y, w, h;
    unsigned r, g, b;
    if (std::sscanf(line.c_str(),
                    "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%2x%2x%2x\"/>", &x,
                    &y, &w, &h, &r, &g, &b) != 7)
      continue;
    ++rects;
    ASSERT_EQ(h, 1);
    for (int i = x; i < x + w; ++i) {
      ASSERT_EQ(painted[y][i].a, 0) << "painted twice: " << i << "," << y;
      painted[y][i] = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
    }
  }
  EXPECT_GT(rects, 0);
  for (int y = 0; y < Icon::Size; ++y)
    for (int x = 0; x < Icon::Size; ++x)
      EXPECT_TRUE(Same(painted[y][x], Icon::At(x, y))) << x << "," << y;
}

} // namespace
