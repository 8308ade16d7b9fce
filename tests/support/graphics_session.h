#pragma once

#include <set>
#include <utility>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"

using PixelSet = std::set<std::pair<int, int>>;

// The layer on the headless backend, graphics open unless asked otherwise, for tests of what
// is drawn.
struct GraphicsSession {
  explicit GraphicsSession(Script script = {}, HeadlessOptions options = {}, bool open = true)
      : host(std::move(script), options), p(host) {
    int driver = VGA, mode = VGAHi;
    if (open) p.InitGraph(driver, mode, "");
  }
  uint8_t At(int x, int y) const { return host.Screen().Get(x, y); }

  // Pixels of `value` on the whole screen.
  int Count(int value) const {
    int n = 0;
    const uint8_t* px = host.Screen().Pixels();
    for (int i = 0; i < Framebuffer::Width * Framebuffer::Height; ++i) n += px[i] == value;
    return n;
  }
  PixelSet PixelsOf(int value) const {
    PixelSet set;
    for (int y = 0; y < Framebuffer::Height; ++y)
      for (int x = 0; x < Framebuffer::Width; ++x)
        if (At(x, y) == value) set.insert({x, y});
    return set;
  }

  HeadlessHost host;
  Platform p;
};
