// The two waits measured by the tick clock.
#include <gtest/gtest.h>

#include "support/graphics_session.h"
#include "widgets/waits.h"

namespace {

// The late start puts midnight 100 ms into the 200 ms pause, where a count of ticks since midnight
// falls back to 0; the wait must neither end early nor hang there. The upper bound is the pause,
// one tick of about 55 ms and 10 ms of slack, 265 ms in all.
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

// A wait sleeps once, straight to the moment it is due, and a key ends WaitKey the moment it
// arrives.
TEST(Waits, SleepOnceUntilDueAndAnswerInputAtOnce) {
  {
    GraphicsSession s(Script().Idle(60'000));
    int64_t before = s.host.Wakes();
    Pause(s.p, 200);
    EXPECT_EQ(s.host.Wakes() - before, 1) << "the pause's end";
    before = s.host.Wakes();
    // With no key scripted, the limit alone ends this wait. A loop that woke at every tick to look
    // for a key would count about 180 wakes in these 10000 ms.
    WaitKey(s.p, 10000);
    EXPECT_EQ(s.host.Wakes() - before, 1) << "the limit's end";
  }
  {
    GraphicsSession s(Script().Key('q'));
    EXPECT_EQ(WaitKey(s.p, 10000), 'q');
    EXPECT_EQ(s.host.Millis(), 500) << "the key's own moment";
  }
}

// The time of day's ticks, counted on across midnight: each ends where the next begins, and the
// clock reading changes exactly there.
TEST(Ticks, CountOnAcrossMidnightAndMoveTheReadingAtTheirStart) {
  constexpr int32_t Day = 86'400'000;
  for (int32_t start : {0, 12 * 3600'000 + 7, Day - 300, Day - 1}) {
    HeadlessOptions o;
    o.startTimeOfDay = start;
    GraphicsSession s(Script{}, o);
    const int64_t first = s.p.TickCount(0);
    int wraps = 0;
    // Forty ticks last about 2.2 s, so the two starts within 300 ms of the day's end cross
    // midnight in this loop and the other two do not.
    for (int64_t n = first + 1; n <= first + 40; ++n) {
      const int64_t at = s.p.MillisOfTickCount(n);
      EXPECT_EQ(s.p.TickCount(at), n) << start;
      EXPECT_EQ(s.p.TickCount(at - 1), n - 1) << start;
      uint16_t h0, m0, s0, c0, h1, m1, s1, c1;
      s.p.GetTimeAt(at - 1, h0, m0, s0, c0);
      s.p.GetTimeAt(at, h1, m1, s1, c1);
      // A tick is longer than five hundredths of a second, so the hundredths alone show that the
      // reading moved.
      EXPECT_NE(c0, c1) << "the reading moves with the tick";
      if (h0 == 23 && h1 == 0) {
        ++wraps;
        EXPECT_EQ(s.p.TicksSinceMidnightAt(at), 0);
      }
    }
    EXPECT_EQ(wraps, start >= Day - 300 ? 1 : 0) << start;
  }
}

TEST(WaitKey, EndsOnKeyPressOrLimit) {
  {
    GraphicsSession s(Script().Extended(Scan::F1));
    // An extended key reaches a program as a 0 and then its scan code. WaitKey must take both, or
    // the next read would mistake the scan code for a character.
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
    // The press comes 500 ms into the run, so this allows 140 ms for noticing it, far below the
    // 10000 ms limit.
    EXPECT_LE(s.host.Millis(), pressAt + 2 * 70);
  }
  {
    GraphicsSession s(Script().Click(100, 100).Key('z').Together());
    s.p.InitEvents();
    EXPECT_EQ(WaitKey(s.p, 10000), 'z');
  }
}

} // namespace
