/*
 * Sets up graphics on a headless host and lets a test read the drawn pixels back as colour values,
 * singly, by count or as a set of coordinates.
 */
#pragma once

#include <set>
#include <utility>

#include "platform/core.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"

using PixelSet = std::set<std::pair<int, int>>;

// A headless screen with graphics open, for the drawing tests.
struct GraphScreen {
  explicit GraphScreen(HeadlessOptions options = {}, bool open = true)
      : host({}, options), core(host), g(core) {
    // VGAHi is the mode of 640 by 480 pixels in 16 colours.
    int driver = VGA, mode = VGAHi;
    if (open) g.InitGraph(driver, mode, "");
  }

  int At(int x, int y) const { return core.screen.Get(x, y); }

  int Count(int value) const {
    int n = 0;
    const uint8_t* p = core.screen.Pixels();
    for (int i = 0; i < Framebuffer::Width * Framebuffer::Height; ++i) n += p[i] == value;
    return n;
  }

  // Every screen pixel of `value`.
  PixelSet PixelsOf(int value) const {
    PixelSet set;
    for (int y = 0; y < Framebuffer::Height; ++y)
      for (int x = 0; x < Framebuffer::Width; ++x)
        if (core.screen.Get(x, y) == value) set.insert({x, y});
    return set;
  }

  // Members are built in the order declared: core takes host and g takes core, so these three may
  // not be rearranged.
  HeadlessHost host;
  PlatformCore core;
  Graph g;
};
