#include "waits.h"

namespace {
constexpr int32_t MsPerDay = 86'400'000;
}

int32_t TimeOfDayMs(Platform& p) {
  uint16_t h, m, s, c;
  p.GetTime(h, m, s, c);
  return ((h * 3600 + m * 60 + s) * 1000) + c * 10;
}

void Pause(Platform& p, int32_t ms) {
  int32_t start = TimeOfDayMs(p);
  int32_t target = start + ms;
  int32_t now;
  do {
    uint16_t h, m, s, c;
    p.GetTime(h, m, s, c);
    p.Delay(10);
    now = ((h * 3600 + m * 60 + s) * 1000) + c * 10;
    if (h == 0 && now < start) now += MsPerDay; // midnight has passed
  } while (now <= target);
}

uint8_t WaitKey(Platform& p, int32_t limit) {
  TEvent event;
  for (int32_t count = 0;;) {
    if (count >= limit) return ' ';
    count += 55;
    Pause(p, 10);
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) count = limit + 1;
    if (p.KeyPressed()) {
      uint8_t key = p.ReadKey();
      return key == 0 ? p.ReadKey() : key;
    }
  }
}
