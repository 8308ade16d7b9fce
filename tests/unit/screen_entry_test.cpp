// A screen opens on its first row whatever the wheel did before it: notches turned while the
// button that opens it is pressed are dropped, and the wheel scrolls once the screen is up.
#include <gtest/gtest.h>

#include <vector>

#include "support/program_run.h"
#include "support/saves.h"

namespace {

// The screen once the program has taken every step of `script`.
std::vector<uint8_t> ScreenAfter(Script script) {
  GameDir dir;
  WriteSlot(dir, 0, DemoGame(0));
  std::vector<uint8_t> shown;
  ProgramRun* run = nullptr;
  script.Check([&] {
    const uint8_t* pixels = run->host.Screen().Pixels();
    shown.assign(pixels, pixels + Framebuffer::Width * Framebuffer::Height);
  });
  script.Key('x').Key('x').Key(' ');
  ProgramRun r(dir.Path(), std::move(script));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  return shown;
}

int PixelsApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

TEST(ScreenEntry, TheWheelTurnedDuringTheOpeningPressIsDropped) {
  for (uint8_t key : {'t', 'o'}) { // the towns list, the log
    SCOPED_TRACE(key);
    const std::vector<uint8_t> plain = ScreenAfter(Started().Key('0').Key(key));
    Script turned = Started().Key('0').Key(key).Wheel(-3);
    turned.steps.back().gap = 100; // during the press, before the screen's first pass
    turned.steps.back().afterIdle = false;
    EXPECT_EQ(PixelsApart(ScreenAfter(turned), plain), 0) << "opens on its first row";
    EXPECT_GT(PixelsApart(ScreenAfter(Started().Key('0').Key(key).Wheel(-3)), plain), 0)
        << "then scrolls";
  }
}

} // namespace
