// The two waits measured by the tick clock.
#include <gtest/gtest.h>

#include "support/graphics_session.h"
#include "widgets/waits.h"

namespace {

TEST(Pause, LastsAtLeastItsTimeAndAtMostATickMore) {
  for (int32_t start : {10 * 3600'000, 86'400'000 - 100}) { // midday, and just before midnight
    HeadlessOptions o;
    o.startTimeOfDay = start;
    GraphicsSession s(Script().Idle(60'000), o);
    int64_t before = s.host.Millis();
    Pause(s.p, 200);
    int64_t took = s.host.Millis() - before;
    EXPECT_GE(took, 200) << start;
    EXPECT_LE(took, 200 + 55 + 10) << start;
  }
}

// The waits sleep a whole tick at a time, not in steps of a few milliseconds, and a key ends
// WaitKey the moment it arrives.
TEST(Waits, SleepTickByTickAndAnswerInputAtOnce) {
  {
    GraphicsSession s(Script().Idle(60'000));
    int64_t before = s.host.Wakes();
    Pause(s.p, 200);
    EXPECT_LE(s.host.Wakes() - before, 5) << "one wake-up per tick of the pause";
    before = s.host.Wakes();
    int64_t start = s.host.Millis();
    WaitKey(s.p, 10000);
    double perSecond = (s.host.Wakes() - before) * 1000.0 / (s.host.Millis() - start);
    EXPECT_LE(perSecond, 18.3) << "no more than the clock's 18.2 ticks a second";
  }
  {
    GraphicsSession s(Script().Key('q'));
    EXPECT_EQ(WaitKey(s.p, 10000), 'q');
    EXPECT_EQ(s.host.Millis(), 500) << "the key's own moment";
  }
}

TEST(WaitKey, EndsOnKeyPressOrLimit) {
  {
    GraphicsSession s(Script().Extended(Scan::F1));
    EXPECT_EQ(WaitKey(s.p, 10000), Scan::F1);
    EXPECT_FALSE(s.p.KeyPressed()) << "no second code left waiting";
  }
  {
    GraphicsSession s(Script().Idle(30000));
    EXPECT_EQ(WaitKey(s.p, 10000), ' ');
    EXPECT_GE(s.host.Millis(), 9500);
    EXPECT_LE(s.host.Millis(), 11000);
  }
  {
    GraphicsSession s(Script().Key('k'));
    EXPECT_EQ(WaitKey(s.p, 0), ' ') << "a limit of 0 returns at once";
    EXPECT_EQ(s.host.Millis(), 0);
  }
}

TEST(WaitKey, MousePressEndsWithABlankUnlessAKeyComesWithIt) {
  {
    GraphicsSession s(Script().Click(100, 100));
    s.p.InitEvents();
    int64_t pressAt = 500;
    EXPECT_EQ(WaitKey(s.p, 10000), ' ');
    EXPECT_LE(s.host.Millis(), pressAt + 2 * 70);
  }
  {
    GraphicsSession s(Script().Click(100, 100).Key('z').Together());
    s.p.InitEvents();
    EXPECT_EQ(WaitKey(s.p, 10000), 'z');
  }
}

} // namespace
