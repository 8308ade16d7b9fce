/*
 * Places the picture in the window and converts points both ways. FitPicture supplies the
 * rectangle that the two conversions read from WindowView. They treat each axis alone, multiplying
 * before one floored division so that window units and drawable pixels may differ without rounding
 * in between.
 */
#include "window_map.h"

#include <algorithm>
#include <cstdint>

#include "../graphics/framebuffer.h"

namespace {

constexpr int W = Framebuffer::Width, H = Framebuffer::Height;

int64_t FloorDiv(int64_t a, int64_t b) {
  // C++ division rounds towards zero: -7 / 2 gives -3, corrected here to -4.
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One axis: window coordinate -> framebuffer coordinate. In drawable pixels the point lies at
// w * drawable / window; the picture starts at `start` and spans `span` for `size` pixels.
int MapAxis(int w, int window, int drawable, int start, int span, int size, bool& inside) {
  // With window 800, drawable 1600, start 160 and span 1280, w = 100 gives offset 32000 and extent
  // 1024000, so v = 32000 * 640 / 1024000 = 20. UnmapAxis turns 20 back into 100.
  int64_t offset = int64_t(w) * drawable - int64_t(start) * window; // scaled by `window`
  int64_t extent = int64_t(span) * window;
  if (offset < 0 || offset >= extent) inside = false;
  int64_t v = FloorDiv(offset * size, extent);
  return static_cast<int>(std::clamp<int64_t>(v, 0, size - 1));
}

int UnmapAxis(int v, int window, int drawable, int start, int span, int size) {
  // Centre of pixel v in drawable pixels: start + (v + 1/2) * span / size.
  int64_t twiceDrawable = int64_t(2 * start) * size + int64_t(2 * v + 1) * span; // / size
  return static_cast<int>(FloorDiv(twiceDrawable * window, int64_t(2) * size * drawable));
}

} // namespace

int FirstWindowScale(int usableW, int usableH, int decorationW, int decorationH) {
  // A usable 1920 x 1080 with decorations 40 high leaves 1040, so min(3, 2) = 2.
  int w = usableW - std::max(0, decorationW), h = usableH - std::max(0, decorationH);
  return std::max(1, std::min(w / W, h / H));
}

PictureRect FitPicture(int drawableW, int drawableH) {
  if (drawableW <= 0 || drawableH <= 0) return {};
  // 500 x 400 gives scale 0; the width is the tighter side, so the picture becomes 500 x 375.
  int scale = std::min(drawableW / W, drawableH / H);
  PictureRect r;
  if (scale >= 1) {
    r.w = W * scale;
    r.h = H * scale;
  } else if (int64_t(drawableW) * H <= int64_t(drawableH) * W) {
    r.w = drawableW;
    r.h = std::max(1, static_cast<int>(int64_t(drawableW) * H / W));
  } else {
    r.h = drawableH;
    r.w = std::max(1, static_cast<int>(int64_t(drawableH) * W / H));
  }
  // An odd leftover pixel goes right or below: 25 spare rows split into 12 above and 13 below.
  r.x = (drawableW - r.w) / 2;
  r.y = (drawableH - r.h) / 2;
  return r;
}

FramebufferPoint WindowToFramebuffer(const WindowView& v, int wx, int wy) {
  FramebufferPoint p;
  // An empty view would mean dividing by zero; it answers (0, 0), not inside.
  if (v.picture.w <= 0 || v.picture.h <= 0 || v.windowW <= 0 || v.windowH <= 0 ||
      v.drawableW <= 0 || v.drawableH <= 0)
    return p;
  p.inside = true;
  p.x = MapAxis(wx, v.windowW, v.drawableW, v.picture.x, v.picture.w, W, p.inside);
  p.y = MapAxis(wy, v.windowH, v.drawableH, v.picture.y, v.picture.h, H, p.inside);
  return p;
}

WindowPoint FramebufferToWindow(const WindowView& v, int x, int y) {
  if (v.picture.w <= 0 || v.picture.h <= 0 || v.drawableW <= 0 || v.drawableH <= 0) return {};
  x = std::clamp(x, 0, W - 1);
  y = std::clamp(y, 0, H - 1);
  return {UnmapAxis(x, v.windowW, v.drawableW, v.picture.x, v.picture.w, W),
          UnmapAxis(y, v.windowH, v.drawableH, v.picture.y, v.picture.h, H)};
}
