#include "waits.h"

#include <algorithm>

namespace {
constexpr int64_t MsPerDay = 86'400'000;
// A pass of a screen loop waits this long before it reads.
constexpr int64_t PassMs = 33;
// The pauses read the clock, then wait this long before they look at the reading.
constexpr int64_t ReadingStepMs = 10;

int64_t ReadingMs(uint16_t h, uint16_t m, uint16_t s, uint16_t c) {
  return ((h * 3600 + m * 60 + s) * 1000) + c * 10;
}

// The clock reading at host time `at`, counted from a reading `start` taken earlier: a day
// later once midnight has passed (the hour reads 0 and the reading lies below the start).
int64_t ReadingSince(Platform& p, int64_t at, int64_t start) {
  uint16_t h, m, s, c;
  p.GetTimeAt(at, h, m, s, c);
  int64_t now = ReadingMs(h, m, s, c);
  if (h == 0 && now < start) now += MsPerDay;
  return now;
}

// When a pause begun at host time `begun`, with the clock reading `start` then, ends: it reads
// the clock every 10 ms, each reading followed by a 10 ms wait, and ends after the wait that
// follows the first reading past `target`. The reading moves only at a timer tick, so the
// pause finds that tick ahead of time.
int64_t PauseEnd(Platform& p, int64_t begun, int64_t start, int64_t target) {
  const int64_t first = p.TickCount(begun);
  for (int64_t tick = 0;; ++tick) {
    const int64_t at = tick == 0 ? begun : p.MillisOfTickCount(first + tick);
    if (ReadingSince(p, at, start) > target) {
      const int64_t read = begun + (at - begun + ReadingStepMs - 1) / ReadingStepMs * ReadingStepMs;
      return read + ReadingStepMs;
    }
  }
}

// The reading a pause starts from can be most of a tick old, so the reading alone could end it
// up to a tick early; it also goes on, in its 10 ms steps, until `ms` have passed by the host's
// own clock.
int64_t PauseEndFrom(Platform& p, int64_t begun, int32_t ms) {
  uint16_t h, m, s, c;
  p.GetTimeAt(begun, h, m, s, c);
  const int64_t start = ReadingMs(h, m, s, c);
  const int64_t steps = (int64_t{ms} + ReadingStepMs - 1) / ReadingStepMs;
  return std::max(PauseEnd(p, begun, start, start + ms), begun + steps * ReadingStepMs);
}
} // namespace

int32_t TimeOfDayMs(Platform& p) {
  uint16_t h, m, s, c;
  p.GetTime(h, m, s, c);
  return static_cast<int32_t>(ReadingMs(h, m, s, c));
}

void Pause(Platform& p, int32_t ms) { p.SleepUntil(PauseEndFrom(p, p.Millis(), ms), false); }

// Each cycle is a Pause(10), which lasts to just past the next timer tick, and counts 55
// towards the limit; it reads the input that came before its end. With no input waiting the
// wait sleeps through all the cycles left at once, until the last ends or input arrives, and
// then on to the end of the cycle the input came in.
uint8_t WaitKey(Platform& p, int32_t limit) {
  TEvent event;
  for (int64_t count = 0;;) {
    if (count >= limit) return ' ';
    int64_t cycles = 1, end = PauseEndFrom(p, p.Millis(), 10);
    if (!p.InputWaiting()) {
      const int64_t left = (limit - count + 54) / 55;
      int64_t last = end;
      for (int64_t n = 1; n < left; ++n) last = PauseEndFrom(p, last, 10);
      if (p.SleepUntil(last, true)) {
        for (const int64_t came = p.Millis(); end < came; ++cycles) end = PauseEndFrom(p, end, 10);
      } else {
        end = last;
        cycles = left;
      }
    }
    p.SleepUntil(end, false);
    count += 55 * cycles;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) count = int64_t{limit} + 1;
    if (p.KeyPressed()) {
      uint8_t key = p.ReadKey();
      return key == 0 ? p.ReadKey() : key;
    }
  }
}

// A pass is due 33 ms after the last one ended, and passes that find nothing follow every 33
// ms. With input queued the wait sleeps to the next pass's moment; with none it sleeps until
// some arrives, however long that takes, and then to the moment of the pass that reads it.
int AwaitPass(Platform& p) {
  int64_t due = p.Millis() + PassMs;
  if (!p.InputWaiting() && !p.WheelWaiting()) {
    p.SleepUntilInput();
    const int64_t came = p.Millis();
    if (came > due) due += (came - due + PassMs - 1) / PassMs * PassMs;
  }
  p.SleepUntil(due, false);
  return p.TakeWheel();
}

void StartPasses(Platform& p) { p.TakeWheel(); }
