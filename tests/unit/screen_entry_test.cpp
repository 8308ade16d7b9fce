// A screen opens on its first row whatever the wheel did before it: notches turned while the
// button that opens it is pressed are dropped, and the wheel scrolls once the screen is up.
#include <gtest/gtest.h>

#include <vector>

#include "support/program_run.h"
#include "support/saves.h"

namespace {

std::vector<uint8_t> ScreenAfter(Script script) {
  GameDir dir;
  WriteSlot(dir, 0, DemoGame(0));
  std::vector<uint8_t> shown;
  script.Check([&] {}); // the screen has taken everything before
  ProgramRun* running = nullptr;
  script.steps.back().check = [&] {
    const Framebuffer& fb = running->host.Screen();
    shown.assign(fb.Pixels(), fb.Pixels() + Framebuffer::Width * Framebuffer::Height);
  };
  script.Key('x').Key('x').Key(' ');
  ProgramRun run(dir.Path(), std::move(script), {});
  running = &run;
  EXPECT_EQ(run.Run(), 0);
  return shown;
}

TEST(ScreenEntry, TheWheelTurnedDuringTheOpeningPressIsDropped) {
  for (uint8_t key : {'t', 'o'}) {
    SCOPED_TRACE(key);
    const std::vector<uint8_t> plain = ScreenAfter(Started().Key('0').Key(key));
    Script turned = Started().Key('0').Key(key).Wheel(-3);
    turned.steps.back().gap = 100; // during the press, before the screen's first pass
    turned.steps.back().afterIdle = false;
    EXPECT_EQ(ScreenAfter(turned), plain) << "opens on its first row";
    EXPECT_NE(ScreenAfter(Started().Key('0').Key(key).Wheel(-3)), plain) << "then scrolls";
  }
}

} // namespace
