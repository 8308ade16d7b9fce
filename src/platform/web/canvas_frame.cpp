/*
 * Converts palette indices to opaque RGBA, doing nothing when the screen's version is unchanged
 * and otherwise comparing each row with the indices kept from before.
 */
#include "canvas_frame.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int W = Framebuffer::Width, H = Framebuffer::Height;
}

CanvasFrame::CanvasFrame() : rgba_(size_t{W} * H * 4), shown_(size_t{W} * H) {}

CanvasFrame::Rows CanvasFrame::Update(const Framebuffer& screen) {
  if (!everything_ && screen.Version() == version_) return {};
  version_ = screen.Version();
  std::array<Rgb, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = screen.Shown(i);
  // A palette change leaves the indices alone, so the row comparison would miss it.
  bool all = everything_ || colours != colours_;
  colours_ = colours;
  everything_ = false;
  int first = H, last = -1;
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = screen.Pixels() + size_t{W} * y;
    uint8_t* shown = shown_.data() + size_t{W} * y;
    if (!all && std::memcmp(row, shown, W) == 0) continue;
    std::memcpy(shown, row, W);
    uint8_t* out = rgba_.data() + size_t{W} * 4 * y;
    for (int x = 0; x < W; ++x, out += 4) {
      const Rgb& c = colours[row[x] & 15];
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 255;
    }
    first = std::min(first, y);
    last = y;
  }
  if (last < 0) return {};
  // One span covers unchanged rows between: changes in rows 10 and 50 give top 10, count 41.
  return {first, last - first + 1};
}
