/*
 * Converts between CSS pixels, device pixels and framebuffer pixels, and builds the cursor image.
 * The functions keep no state, so their results follow from the arguments alone, and sizes that
 * are zero or negative still give usable values.
 */
#include "canvas_view.h"

#include <algorithm>
#include <cmath>

#include "../graphics/framebuffer.h"
#include "../graphics/pointer_sprite.h"

CanvasPoint CanvasToFramebuffer(double x, double y, double cssWidth, double cssHeight) {
  constexpr int W = Framebuffer::Width, H = Framebuffer::Height;
  auto map = [](double at, double size, int pixels) {
    // Written as a negation so that NaN, too, ends here and not in the division.
    if (!(size > 0)) return 0;
    double p = std::floor(at * pixels / size);
    // Clamped while still a double: a point far outside the canvas could overflow the int.
    return static_cast<int>(std::clamp(p, 0.0, pixels - 1.0));
  };
  return {map(x, cssWidth, W), map(y, cssHeight, H)};
}

CanvasFit FitCanvas(double cssWidth, double cssHeight, double devicePixelRatio) {
  constexpr int W = Framebuffer::Width, H = Framebuffer::Height;
  // Whole device pixels in steps of a quarter of a 4:3 unit keep the picture exactly 4:3.
  constexpr int Unit = W / 4;
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
  double fits = std::min(cssWidth * ratio / W, cssHeight * ratio / H);
  if (!(fits > 0)) fits = 0;
  const double whole = std::floor(fits);
  // A fit of 2.08 becomes 2, since 2 is at least 1.976; a fit of 2.5 stays, since 2 is below
  // 2.375.
  const double scale = whole >= 1 && whole >= fits * (1 - WholeScaleSlack) ? whole : fits;
  CanvasFit fit;
  // The tiny addition keeps a product just under a whole number from losing a unit; at least one
  // unit remains, so the size is never zero.
  const int units = std::max(1, static_cast<int>(std::floor(scale * Unit + 1e-9)));
  fit.deviceWidth = 4 * units;
  fit.deviceHeight = 3 * units;
  fit.cssWidth = fit.deviceWidth / ratio;
  fit.cssHeight = fit.deviceHeight / ratio;
  fit.smooth = fit.deviceWidth < W;
  return fit;
}

int CursorScale(double cssWidth, double devicePixelRatio) {
  double scale = std::round(cssWidth * devicePixelRatio / Framebuffer::Width);
  if (!(scale >= 1)) return 1;
  return static_cast<int>(std::min<double>(scale, LargestCursorScale));
}

std::vector<uint8_t> CursorPixels(int scale) {
  scale = std::clamp(scale, 1, LargestCursorScale);
  const int w = PointerSprite::Width * scale, h = PointerSprite::Height * scale;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  uint8_t* out = rgba.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, out += 4) {
      int ink = PointerSprite::At(x / scale, y / scale);
      uint8_t v = ink == 2 ? 255 : 0;
      out[0] = out[1] = out[2] = v;
      out[3] = ink == 0 ? 0 : 255;
    }
  return rgba;
}
