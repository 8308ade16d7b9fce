// The waits as plain polling loops, step by step, in place of the program's own (this file is
// linked before the program's library, so its definitions win). They never
// sleep until input: they read a clock of their own, modelled here on the PC's timer, and
// wait exact delays. A session run with them shows every frame at the moment the polling
// program would show it; the program's waits, which sleep, must show the very same frames at
// the very same moments.
#include <cstdint>

#include "platform/platform.h"
#include "widgets/waits.h"

namespace {

constexpr int64_t MsPerDay = 86'400'000;

// The time of day as the BIOS keeps it: timer ticks of 65536 / 1193180 s since midnight, and
// the reading DOS makes of them, in hundredths.
struct Reading {
  int64_t hour, ms;
};

Reading Read(Platform& p) {
  const int64_t ofDay = (p.host.MillisOfDayAtStart() + p.host.Millis()) % MsPerDay;
  const int64_t ticks = ofDay * 1'193'180 / (65'536 * 1000);
  const int64_t centis = ticks * 6'553'600 / 1'193'180;
  const int64_t h = centis / 360'000, m = centis / 6'000 % 60, s = centis / 100 % 60;
  return {h, ((h * 3600 + m * 60 + s) * 1000) + centis % 100 * 10};
}

// The exact delay: input that comes meanwhile waits to be read.
void Delay(Platform& p, int64_t ms) { p.SleepUntil(p.Millis() + ms, false); }

} // namespace

int32_t TimeOfDayMs(Platform& p) { return static_cast<int32_t>(Read(p).ms); }

// Polls the time of day until it lies past the target, and goes on until `ms` have passed by
// the precise clock too: at least `ms`, whatever part of a tick the first reading is old.
void Pause(Platform& p, int32_t ms) {
  const int64_t begun = p.Millis();
  const int64_t start = Read(p).ms, target = start + ms;
  for (;;) {
    const Reading r = Read(p);
    Delay(p, 10);
    int64_t now = r.ms;
    if (r.hour == 0 && now < start) now += MsPerDay;
    if (now > target && p.Millis() - begun >= ms) return;
  }
}

uint8_t WaitKey(Platform& p, int32_t limit) {
  TEvent event;
  for (int64_t count = 0;;) {
    if (count >= limit) return ' ';
    count += 55;
    Pause(p, 10);
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) count = int64_t{limit} + 1;
    if (p.KeyPressed()) {
      const uint8_t key = p.ReadKey();
      return key == 0 ? p.ReadKey() : key;
    }
  }
}

// A pass waits 33 ms, whatever comes meanwhile, and reads the wheel's notches with the rest.
int AwaitPass(Platform& p) {
  Delay(p, 33);
  return p.TakeWheel();
}

// A screen opens on its first row, whatever was turned before it.
void StartPasses(Platform& p) { p.TakeWheel(); }
