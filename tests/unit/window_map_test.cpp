/*
 * Checks how the 640x480 picture is placed in a window and how points travel between the two.
 * FitPicture chooses the picture's place in drawable pixels, and WindowToFramebuffer uses that
 * place to turn a window point into a screen pixel, with FramebufferToWindow as the way back. The
 * View helper builds its views with FitPicture itself, so a wrong placement also fails the mapping
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/graphics/framebuffer.h"
#include "platform/sdl/window_map.h"

namespace {

// A window whose drawable is `dpi` times its size, drawn the way the backend draws it.
WindowView View(int windowW, int windowH, int dpi = 1) {
  WindowView v;
  v.windowW = windowW;
  v.windowH = windowH;
  v.drawableW = windowW * dpi;
  v.drawableH = windowH * dpi;
  v.picture = FitPicture(v.drawableW, v.drawableH);
  return v;
}

bool operator==(const PictureRect& a, const PictureRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

// The scale is the largest whole number that fits both ways, and the rest is split into bars with
// halves rounded down: 1919 - 1280 = 639 leaves 319 at the left. Below 1x the tighter side sets a
// fractional scale, so 800x300 gives a picture 400 wide and 300 high.
TEST(WindowMap, PictureTakesLargestWholeScaleElseLargestFit) {
  struct Case {
    int w, h;
    PictureRect expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},       // 1x exactly
      {1280, 1024, {0, 32, 1280, 960}},   // 2x, bars above and below
      {1919, 1080, {319, 60, 1280, 960}}, // 2x, bars on all sides
      {1000, 1000, {180, 260, 640, 480}}, // 1x until 2x fits
      {1920, 1440, {0, 0, 1920, 1440}},   // 3x
      {320, 300, {0, 30, 320, 240}},      // below 1x: width-limited half scale
      {800, 300, {200, 0, 400, 300}},     // below 1x: height-limited
      {0, 0, {0, 0, 0, 0}},               // minimised
  };
  for (const Case& c : cases) EXPECT_TRUE(FitPicture(c.w, c.h) == c.expected) << c.w << "x" << c.h;
}

// The scaled picture plus the frame must fit the usable area. At 2x with a frame height of 37 it
// needs 960 + 37 = 997 rows, so 1053 is enough and 990 falls back to 1x. The result never drops
// below 1, even where 600x400 cannot hold the picture.
TEST(WindowMap, FirstScaleLeavesRoomForPanelsAndTheWindowFrame) {
  const struct {
    int usableW, usableH, frameW, frameH, scale;
  } cases[] = {
      {1920, 1053, 0, 0, 2},  {1920, 1053, 2, 37, 2},  {1920, 990, 2, 37, 1},
      {1920, 960, 0, 0, 2},   {1920, 960, 0, 1, 1},    {2560, 1400, 4, 30, 2},
      {3840, 2100, 0, 40, 4}, {3840, 2100, 0, 200, 3}, {800, 600, 10, 30, 1},
      {600, 400, 0, 0, 1},    {1280, 1024, -1, -1, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstWindowScale(c.usableW, c.usableH, c.frameW, c.frameH), c.scale)
        << c.usableW << "x" << c.usableH << " frame " << c.frameW << "x" << c.frameH;
}

// A window point is first multiplied up to drawable pixels, then moved by the picture's corner and
// divided by its scale. For the 800x600 window at 2x density the picture starts at (160, 120), so
// point (80, 60) is pixel (0, 0). A point on a bar still gets the nearest pixel, but with `inside`
// false.
TEST(WindowMap, WindowPointsMapToFramebufferPixels) {
  struct Case {
    const char* what;
    WindowView view;
    int wx, wy;
    int x, y;
    bool inside;
  } cases[] = {
      {"1x origin", View(640, 480), 0, 0, 0, 0, true},
      {"1x far corner", View(640, 480), 639, 479, 639, 479, true},
      {"2x both halves of a pixel", View(1280, 960), 201, 100, 100, 50, true},
      {"2x far corner", View(1280, 960), 1279, 959, 639, 479, true},
      {"wide letterbox first pixel", View(1000, 500), 180, 10, 0, 0, true},
      {"wide letterbox last pixel", View(1000, 500), 819, 489, 639, 479, true},
      {"left border clamps", View(1000, 500), 179, 100, 0, 90, false},
      {"right border clamps", View(1000, 500), 820, 100, 639, 90, false},
      {"tall letterbox at 2x", View(1300, 1500), 10 + 2 * 5 + 1, 270 + 2 * 7, 5, 7, true},
      {"top border clamps", View(1300, 1500), 500, 3, 245, 0, false},
      {"bottom border clamps", View(1300, 1500), 500, 1499, 245, 479, false},
      {"fractional centre", View(320, 300), 160, 150, 320, 240, true},
      {"fractional first", View(320, 300), 0, 30, 0, 0, true},
      {"fractional last", View(320, 300), 319, 269, 638, 478, true},
      {"fractional border", View(320, 300), 10, 10, 20, 0, false},
      {"high-DPI 1x window, 2x drawable", View(640, 480, 2), 100, 50, 100, 50, true},
      {"high-DPI letterboxed first", View(800, 600, 2), 80, 60, 0, 0, true},
      {"high-DPI letterboxed border", View(800, 600, 2), 79, 59, 0, 0, false},
      {"high-DPI letterboxed centre", View(800, 600, 2), 400, 300, 320, 240, true},
      {"far outside, negative", View(1280, 960), -50, -50, 0, 0, false},
      {"far outside, positive", View(1280, 960), 5000, 5000, 639, 479, false},
  };
  for (const Case& c : cases) {
    FramebufferPoint p = WindowToFramebuffer(c.view, c.wx, c.wy);
    EXPECT_EQ(p.x, c.x) << c.what;
    EXPECT_EQ(p.y, c.y) << c.what;
    EXPECT_EQ(p.inside, c.inside) << c.what;
  }
}

// The pointer warp lands on the pixel that was asked for, at every whole scale.
TEST(WindowMap, WarpTargetMapsBackToItsPixel) {
  // All of these have whole scales; below 1x several pixels share one window point and could not
  // all come back. The 1000x800 window at double density is the hardest case: the picture is 3x
  // while each window point spans two drawable pixels, so the warp has to choose a point that
  // falls within the right three.
  const WindowView views[] = {View(640, 480), View(1280, 1024), View(1000, 1000),
                              View(1000, 800, 2), View(1919, 1440)};
  for (const WindowView& v : views) {
    // Counts the misses and checks once per view, since a wrong mapping could otherwise report up
    // to 307200 failures.
    int wrong = 0;
    for (int y = 0; y < Framebuffer::Height; ++y)
      for (int x = 0; x < Framebuffer::Width; ++x) {
        WindowPoint w = FramebufferToWindow(v, x, y);
        FramebufferPoint p = WindowToFramebuffer(v, w.x, w.y);
        if (p.x != x || p.y != y || !p.inside) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << v.windowW << "x" << v.windowH << " dpi " << v.drawableW / v.windowW;
  }
}
