// The two waits measured by the tick clock.
#include <gtest/gtest.h>

#include "support/graphics_session.h"
#include "widgets/waits.h"

namespace {

// Every phase of four ticks, at midday and across midnight, in one sleep. A pause lasts at least
// its time although the reading it starts from can be most of a tick old, and ends at most a tick
// and 10 ms after it (a pause of 0 ms waits for the next reading, which can be a tick and 20 ms).
TEST(Pause, LastsAtLeastItsTimeAndAtMostATickAnd10MsMoreInOneSleep) {
  constexpr double TickMs = 65'536'000.0 / 1'193'180;
  for (int32_t day : {10 * 3600'000, 86'400'000 - 150})
    for (int32_t phase = 0; phase < 4 * 55; ++phase)
      for (auto [ms, beyondTick] : {std::pair{0, 20}, {10, 10}, {200, 10}}) {
        HeadlessOptions o;
        o.startTimeOfDay = day + phase;
        GraphicsSession s(Script().Idle(60'000), o);
        const int64_t wakes = s.host.Wakes();
        Pause(s.p, ms);
        EXPECT_GE(s.host.Millis(), ms) << day << "+" << phase << ": " << ms;
        EXPECT_LE(s.host.Millis(), ms + TickMs + beyondTick) << day << "+" << phase << ": " << ms;
        EXPECT_EQ(s.host.Wakes() - wakes, 1);
      }
}

// WaitKey sleeps once to its limit; a key that comes is read as the cycle it came in ends.
TEST(Waits, WaitKeySleepsOnceAndReadsAKeyAsItsCycleEnds) {
  {
    GraphicsSession s(Script().Idle(60'000));
    const int64_t before = s.host.Wakes();
    WaitKey(s.p, 10000);
    EXPECT_EQ(s.host.Wakes() - before, 1) << "the limit's end";
  }
  {
    GraphicsSession s(Script().Key('q'));
    EXPECT_EQ(WaitKey(s.p, 10000), 'q');
    EXPECT_GE(s.host.Millis(), 500);
    EXPECT_LE(s.host.Millis(), 500 + 55 + 10);
  }
}

// Passes while input waits come 33 ms apart, one key each; input that comes while the loop
// sleeps is read on the 33 ms steps counted from the last pass.
TEST(Waits, PassesKeepTheirCycleWhileInputWaits) {
  GraphicsSession s(Script().Key('a').Key('b').Together().Key('c').Together().Key('d'));
  std::vector<std::pair<int64_t, uint8_t>> passes;
  while (passes.size() < 4) {
    AwaitPass(s.p);
    if (s.p.KeyPressed()) passes.push_back({s.host.Millis(), s.p.ReadKey()});
  }
  const int64_t first = passes[0].first;
  EXPECT_GE(first, 500);
  EXPECT_LT(first, 500 + 33);
  EXPECT_EQ(first % 33, 0) << "a step of 33 ms from the start";
  EXPECT_EQ(passes[1], std::make_pair(first + 33, uint8_t{'b'}));
  EXPECT_EQ(passes[2], std::make_pair(first + 66, uint8_t{'c'}));
  // 'd' comes at 1000, while the loop sleeps: read on a step of 33 ms after the last pass.
  EXPECT_EQ(passes[3].second, 'd');
  EXPECT_EQ((passes[3].first - passes[2].first) % 33, 0);
  EXPECT_GE(passes[3].first, 1000);
  EXPECT_LT(passes[3].first, 1033);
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
