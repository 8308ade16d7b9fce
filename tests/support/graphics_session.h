#pragma once

#include "platform/headless/headless_host.h"
#include "platform/platform.h"

// The layer on the headless backend with graphics open, for tests of what is drawn.
struct GraphicsSession {
  explicit GraphicsSession(Script script = {}, HeadlessOptions options = {})
      : host(std::move(script), options), p(host) {
    int driver = VGA, mode = VGAHi;
    p.InitGraph(driver, mode, "");
  }
  uint8_t At(int x, int y) const { return host.Screen().Get(x, y); }

  HeadlessHost host;
  Platform p;
};
