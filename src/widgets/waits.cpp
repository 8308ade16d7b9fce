#include "waits.h"

#include <algorithm>

namespace {
constexpr int64_t MsPerDay = 86'400'000;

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

// Sleeps through up to `cycles` cycles of one timer tick each, until the last has run out or
// input arrives; returns the cycles begun, the one that input cut short included.
int64_t SleepCycles(Platform& p, int64_t cycles) {
  const int64_t first = p.TickCount(p.Millis());
  if (!p.SleepUntil(p.MillisOfTickCount(first + cycles), true)) return cycles;
  // Ticks are whole milliseconds apart: those that came before this millisecond have passed.
  return std::clamp<int64_t>(p.TickCount(p.Millis() - 1) - first + 1, 1, cycles);
}
} // namespace

int32_t TimeOfDayMs(Platform& p) {
  uint16_t h, m, s, c;
  p.GetTime(h, m, s, c);
  return static_cast<int32_t>(ReadingMs(h, m, s, c));
}

// The pause ends when the clock reads more than `ms` past its start. The reading moves only at
// a timer tick, so the pause finds that tick ahead of time and sleeps straight to it.
void Pause(Platform& p, int32_t ms) {
  const int64_t now = p.Millis(), first = p.TickCount(now);
  const int64_t start = TimeOfDayMs(p), target = start + ms;
  for (int64_t tick = 0;; ++tick) {
    const int64_t at = tick == 0 ? now : p.MillisOfTickCount(first + tick);
    if (ReadingSince(p, at, start) > target) {
      p.SleepUntil(at, false);
      return;
    }
  }
}

// Each cycle lasts a timer tick and counts 55 towards the limit; a cycle that finds no input
// changes nothing. So with no input waiting, the wait sleeps through all the cycles left at
// once, until the last runs out or input cuts it short.
uint8_t WaitKey(Platform& p, int32_t limit) {
  TEvent event;
  for (int64_t count = 0;;) {
    if (count >= limit) return ' ';
    const int64_t cycles = p.InputWaiting() ? 1 : (limit - count + 54) / 55;
    count += 55 * SleepCycles(p, cycles);
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) count = int64_t{limit} + 1;
    if (p.KeyPressed()) {
      uint8_t key = p.ReadKey();
      return key == 0 ? p.ReadKey() : key;
    }
  }
}

int AwaitPass(Platform& p) {
  if (p.InputWaiting() || p.WheelWaiting())
    p.Delay(33);
  else
    p.SleepUntilInput();
  return p.TakeWheel();
}
