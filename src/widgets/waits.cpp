#include "waits.h"

namespace {
constexpr int32_t MsPerDay = 86'400'000;
}

int32_t TimeOfDayMs(Platform& p) {
  uint16_t h, m, s, c;
  p.GetTime(h, m, s, c);
  return ((h * 3600 + m * 60 + s) * 1000) + c * 10;
}

namespace {
// Waits until the clock reads later than `ms` after the start. The reading moves only once a
// tick, so the sleep lasts until the next tick rather than a few milliseconds. With
// `untilInput` the wait also ends when a key or a press arrives.
void WaitOnClock(Platform& p, int32_t ms, bool untilInput) {
  int32_t start = TimeOfDayMs(p);
  int32_t target = start + ms;
  for (;;) {
    uint16_t h, m, s, c;
    p.GetTime(h, m, s, c);
    int32_t now = ((h * 3600 + m * 60 + s) * 1000) + c * 10;
    if (h == 0 && now < start) now += MsPerDay; // midnight has passed
    if (now > target) return;
    if (p.DelayToNextTick() && untilInput) return;
  }
}
} // namespace

void Pause(Platform& p, int32_t ms) { WaitOnClock(p, ms, false); }

uint8_t WaitKey(Platform& p, int32_t limit) {
  TEvent event;
  for (int32_t count = 0;;) {
    if (count >= limit) return ' ';
    count += 55;
    // A key or a press ends the wait in this cycle anyway: end the cycle when it comes.
    WaitOnClock(p, 10, true);
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) count = limit + 1;
    if (p.KeyPressed()) {
      uint8_t key = p.ReadKey();
      return key == 0 ? p.ReadKey() : key;
    }
  }
}
