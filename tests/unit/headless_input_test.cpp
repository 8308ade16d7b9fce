// The headless backend with the layer's input side: scripted keys and presses, the virtual
// clock, the double-click rule and the keyboard's codes.
#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"

namespace {

struct Session {
  explicit Session(Script script, HeadlessOptions options = {})
      : host(std::move(script), options), p(host) {
    p.windowOpen = host.OpenWindow() == 0;
    p.InitEvents();
  }
  HeadlessHost host;
  Platform p;
};

TEST(HeadlessInput, ExtendedKeysReadAsZeroThenScanCode) {
  Session r(Script().Key('a').Extended(Scan::F10).Key(27));
  EXPECT_EQ(r.p.ReadKey(), 'a');
  EXPECT_EQ(r.p.ReadKey(), 0);
  EXPECT_TRUE(r.p.KeyPressed()) << "the scan code is still waiting";
  EXPECT_EQ(r.p.ReadKey(), 68);
  EXPECT_EQ(r.p.ReadKey(), 27);
  EXPECT_THROW(r.p.ReadKey(), ScriptRanDry);
}

// A waiting Delay ends as input arrives, so the caller answers at once; the keys stay queued,
// and a Delay with keys already waiting still lasts its time.
TEST(HeadlessInput, DelayEndsWhenInputArrivesAndKeepsItQueued) {
  Session r(Script().Idle(400).Key('x').Together().Key('y').Together().Idle(5000));
  r.p.Delay(1000);
  EXPECT_EQ(r.host.Millis(), 400);
  r.p.Delay(1000);
  EXPECT_EQ(r.host.Millis(), 1400) << "the waiting keys are no new input";
  ASSERT_TRUE(r.p.KeyPressed());
  EXPECT_EQ(r.p.ReadKey(), 'x');
  EXPECT_EQ(r.p.ReadKey(), 'y');
}

TEST(HeadlessInput, PressesReportCellButtonsAndDoubleClicks) {
  Session r(Script()
                .DoubleClick(100, 200) // a double click
                .Click(100, 200)       // too late after the last one
                .Click(100, 200, 2)    // other buttons
                .Click(300, 200, 2)
                .Together()
                .Click(300, 200, 3)
                .Together());
  struct Expect {
    int x, y, buttons;
    bool dbl;
  } want[] = {{12, 25, 1, false}, {12, 25, 1, true},  {12, 25, 1, false},
              {12, 25, 2, false}, {37, 25, 2, false}, {37, 25, 3, false}};
  TEvent e;
  for (const Expect& w : want) {
    do {
      r.p.Delay(33);
      r.p.GetMouseEvent(e);
    } while (e.What == evNothing);
    EXPECT_EQ(e.Where.X, w.x);
    EXPECT_EQ(e.Where.Y, w.y);
    EXPECT_EQ(e.Buttons, w.buttons);
    EXPECT_EQ(e.Double, w.dbl);
  }
}

TEST(HeadlessInput, DoubleClickIntervalIsEightTicks) {
  // 7 ticks (384 ms) apart is a double click, 8 ticks (440 ms) is not.
  for (auto [gap, dbl] : {std::pair{384, true}, std::pair{440, false}}) {
    Script s;
    s.Click(8, 8).Click(8, 8);
    s.steps.back().gap = gap;
    s.steps.back().afterIdle = false;
    Session r(std::move(s));
    TEvent e;
    for (int presses = 0; presses < 2;) {
      r.p.Delay(33);
      r.p.GetMouseEvent(e);
      if (e.What == evMouseDown) ++presses;
    }
    EXPECT_EQ(e.Double, dbl) << gap;
  }
}

TEST(HeadlessInput, GetTimeMovesInTimerTicks) {
  HeadlessOptions o;
  o.startTimeOfDay = 0;
  Session r(Script().Idle(5000), o);
  uint16_t h, m, s, c, prev = 0;
  int steps = 0;
  for (int i = 0; i < 100; ++i) {
    r.p.Delay(10);
    r.p.GetTime(h, m, s, c);
    if (c != prev) {
      int d = (c - prev + 100) % 100;
      EXPECT_TRUE(d == 5 || d == 6) << d;
      ++steps;
      prev = c;
    }
  }
  EXPECT_GE(steps, 17);
  EXPECT_LE(steps, 19);
}

TEST(HeadlessInput, CloseRequestArrivesAsEsc) {
  Session r(Script().Close());
  EXPECT_EQ(r.p.ReadKey(), 27);
  EXPECT_TRUE(r.p.closeRequested);
}

TEST(HeadlessInput, PointerCounterNeverRisesAboveZero) {
  Session r(Script{});
  EXPECT_EQ(r.p.pointer.counter, 0);
  r.p.ShowMouse();
  EXPECT_EQ(r.p.pointer.counter, 0);
  r.p.HideMouse();
  r.p.HideMouse();
  EXPECT_EQ(r.p.pointer.counter, -2);
  r.p.ShowMouse();
  EXPECT_FALSE(r.p.pointer.Visible());
  r.p.ShowMouse();
  EXPECT_TRUE(r.p.pointer.Visible());
}

TEST(HeadlessInput, RunningDryWhileWaitingFails) {
  Session r(Script{});
  EXPECT_THROW(for (;;) r.p.Delay(33), ScriptRanDry);
  EXPECT_LE(r.host.Millis(), 31'000);
}

} // namespace
