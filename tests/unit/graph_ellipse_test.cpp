// Ellipses: no source gives the original pixels, so these check what callers rely on: the
// extreme points, symmetry, closeness to the true curve, and an outline that holds a fill.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "support/graphics_session.h"

namespace {

// Draws full ellipses and arcs in graphics sessions and reads the pixels back as sets of screen
// coordinates. Two tests run through one table of radii and use DistanceToCurve to judge the
// outline and then the edge of a flood fill. The arc test filters a full outline by quadrant and
// expects exactly those pixels. Different colours keep outline, fill and background (0) apart.
constexpr int Cx = 320, Cy = 240;

struct Radii {
  int xr, yr;
};
constexpr Radii Sizes[] = {{1, 1},  {2, 2},  {4, 6},  {9, 4}, {14, 5}, {20, 20},  {10, 1},
                           {1, 10}, {50, 3}, {3, 50}, {7, 0}, {0, 7},  {150, 90}, {200, 200}};

// The distance from a pixel to the nearest of many points on the true curve (the quadrant of
// the pixel is enough).
double DistanceToCurve(int x, int y, Radii r) {
  // The table is built on the first call and shared by later ones. At radius 200 neighbouring
  // points are 200 * (pi / 2) / 1024, about 0.31 pixels apart, well below the one-pixel limit the
  // tests apply.
  static const auto unit = [] {
    std::array<std::pair<double, double>, 1025> points;
    for (int i = 0; i <= 1024; ++i)
      points[i] = {std::cos(std::numbers::pi / 2 * i / 1024),
                   std::sin(std::numbers::pi / 2 * i / 1024)};
    return points;
  }();
  double best = 1e9;
  for (auto [c, s] : unit)
    best = std::min(best, std::hypot(std::abs(x) - r.xr * c, std::abs(y) - r.yr * s));
  return best;
}

TEST(GraphEllipse, FullOutlineIsSymmetricCloseAndHasItsExtremes) {
  for (Radii r : Sizes) {
    GraphicsSession s;
    s.p.SetColor(4);
    s.p.Ellipse(Cx, Cy, 0, 360, r.xr, r.yr);
    const PixelSet drawn = s.PixelsOf(4);
    const std::string name = std::to_string(r.xr) + "x" + std::to_string(r.yr);
    for (auto [x, y] : {std::pair{r.xr, 0}, {-r.xr, 0}, {0, r.yr}, {0, -r.yr}})
      EXPECT_EQ(s.At(Cx + x, Cy + y), 4) << name << " extreme " << x << "," << y;
    for (auto [x, y] : drawn) {
      const int dx = x - Cx, dy = y - Cy;
      ASSERT_LE(std::abs(dx), r.xr) << name;
      ASSERT_LE(std::abs(dy), r.yr) << name;
      ASSERT_TRUE(drawn.count({Cx - dx, y}) && drawn.count({x, Cy - dy})) << name << " mirror";
      ASSERT_LT(DistanceToCurve(dx, dy, r), 1.0) << name << " pixel " << dx << "," << dy;
    }
    // No stretch of the curve is missing.
    for (int i = 0; i < 720; ++i) {
      double t = std::numbers::pi * i / 360;
      double x = r.xr * std::cos(t), y = r.yr * std::sin(t);
      bool near = false;
      // A pixel less than 1 away from the point is at most one step from its rounded position: for
      // x = 3.4 only columns 3 and 4 can qualify, and the loop tries 2 to 4.
      for (int px = int(std::round(x)) - 1; px <= int(std::round(x)) + 1; ++px)
        for (int py = int(std::round(y)) - 1; py <= int(std::round(y)) + 1; ++py)
          near = near || (drawn.count({Cx + px, Cy + py}) && std::hypot(px - x, py - y) < 1.0);
      ASSERT_TRUE(near) << name << " at " << i / 2.0 << " degrees";
    }
  }
}

TEST(GraphEllipse, OutlineHoldsAFloodFill) {
  for (Radii r : Sizes) {
    if (r.xr < 2 || r.yr < 2) continue; // no inside to fill
    GraphicsSession s;
    s.p.SetColor(2);
    s.p.Ellipse(Cx, Cy, 0, 360, r.xr, r.yr);
    s.p.SetFillStyle(SolidFill, 9);
    s.p.FloodFill(Cx, Cy, 2);
    const std::string name = std::to_string(r.xr) + "x" + std::to_string(r.yr);
    int filled = 0;
    for (int y = Cy - r.yr; y <= Cy + r.yr; ++y) {
      for (int x = Cx - r.xr; x <= Cx + r.xr; ++x) {
        if (s.At(x, y) != 9) continue;
        ++filled;
        const double u = double(x - Cx) / r.xr, v = double(y - Cy) / r.yr;
        // An outline pixel may lie slightly outside the true curve, so a filled pixel beside it
        // may too; the second condition allows for that.
        ASSERT_TRUE(u * u + v * v < 1.0 || DistanceToCurve(x - Cx, y - Cy, r) < 1.0)
            << name << " leaked to " << x << "," << y;
      }
    }
    ASSERT_GT(filled, 0) << name;
    ASSERT_EQ(s.Count(9), filled) << name << " leaked out of the bounding box";
    // Filling the outside as well leaves nothing: no pocket inside was cut off.
    s.p.SetFillStyle(SolidFill, 5);
    s.p.FloodFill(0, 0, 2);
    EXPECT_EQ(s.Count(0), 0) << name;
    EXPECT_EQ(s.Count(9), filled) << name;
  }
}

TEST(GraphEllipse, ArcsKeepThePixelsBetweenTheirAngles) {
  const Radii r{30, 20};
  GraphicsSession full;
  full.p.Ellipse(Cx, Cy, 0, 360, r.xr, r.yr);
  const PixelSet whole = full.PixelsOf(15);

  struct Arc {
    int start, end;
    // dy grows downwards while angles run counterclockwise, so 0 to 90 is the quarter with dy <=
    // 0. The comparisons include zero because a pixel on an axis belongs to both arcs that meet
    // there.
    bool (*keeps)(int dx, int dy);
  } arcs[] = {
      {0, 90, [](int dx, int dy) { return dx >= 0 && dy <= 0; }},
      {90, 180, [](int dx, int dy) { return dx <= 0 && dy <= 0; }},
      {180, 270, [](int dx, int dy) { return dx <= 0 && dy >= 0; }},
      {270, 360, [](int dx, int dy) { return dx >= 0 && dy >= 0; }},
      {270, 90, [](int dx, int) { return dx >= 0; }},  // across 0
      {-90, 90, [](int dx, int) { return dx >= 0; }},  // negative start
      {450, 630, [](int dx, int) { return dx <= 0; }}, // beyond a turn
      {0, 720, [](int, int) { return true; }},
  };
  PixelSet quarters;
  for (const Arc& a : arcs) {
    GraphicsSession s;
    s.p.Ellipse(Cx, Cy, a.start, a.end, r.xr, r.yr);
    const PixelSet drawn = s.PixelsOf(15);
    PixelSet want;
    for (auto [x, y] : whole)
      if (a.keeps(x - Cx, y - Cy)) want.insert({x, y});
    EXPECT_EQ(drawn, want) << a.start << ".." << a.end;
    // Only the first four arcs pass: 270 to 90, for example, gives -180.
    if (a.end - a.start == 90) quarters.insert(drawn.begin(), drawn.end());
  }
  EXPECT_EQ(quarters, whole);
}

TEST(GraphEllipse, IsRelativeAndClippedToTheViewport) {
  GraphicsSession s;
  s.p.SetViewPort(100, 100, 200, 200, ClipOn);
  // The centre lands on screen (100, 150), on the viewport's left edge, so the left half is cut
  // away while the right, top and bottom extremes remain.
  s.p.Ellipse(0, 50, 0, 360, 10, 10);
  for (auto [x, y] : s.PixelsOf(15)) ASSERT_GE(x, 100);
  EXPECT_EQ(s.At(110, 150), 15);
  EXPECT_EQ(s.At(100, 140), 15);
  EXPECT_EQ(s.At(100, 160), 15);
}

} // namespace
