/*
 * Maps page measurements to framebuffer pixels and builds an enlarged cursor image.
 */
#include "canvas_view.h"

#include <algorithm>
#include <cmath>

#include "../graphics/framebuffer.h"
#include "../graphics/pointer_sprite.h"

CanvasPoint CanvasToFramebuffer(double x, double y, double cssWidth, double cssHeight) {
  constexpr int W = Framebuffer::Width, H = Framebuffer::Height;
  auto map = [](double at, double size, int pixels) {
    // Written as a negation so that NaN is caught along with zero and negative sizes.
    if (!(size > 0)) return 0;
    double p = std::floor(at * pixels / size);
    // Clamped before the cast, since converting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(p, 0.0, pixels - 1.0));
  };
  return {map(x, cssWidth, W), map(y, cssHeight, H)};
}

int CursorScale(double cssWidth, double devicePixelRatio) {
  // A canvas 960 wide at ratio 2 gives 1920 / 640 = 3.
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
      // Dividing repeats each sprite pixel in a square; ink 0 is transparent, 2 white, the rest
      // black.
      int ink = PointerSprite::At(x / scale, y / scale);
      uint8_t v = ink == 2 ? 255 : 0;
      out[0] = out[1] = out[2] = v;
      out[3] = ink == 0 ? 0 : 255;
    }
  return rgba;
}
