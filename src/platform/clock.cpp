#include "clock.h"

namespace {
// Sleeps until the host clock reaches `deadline` or input arrives; true when input arrived.
bool SleepUntil(PlatformCore& core, int64_t deadline) {
  uint64_t seen = core.arrivals;
  while (core.host.Millis() < deadline && core.arrivals == seen) core.Pump(deadline);
  return core.arrivals != seen;
}
} // namespace

void Clock::Delay(int ms) { SleepUntil(core_, core_.host.Millis() + (ms > 0 ? ms : 0)); }

bool Clock::DelayToNextTick() { return SleepUntil(core_, core_.MillisOfNextTick()); }

// The BIOS tick count turned into a clock reading, as DOS does it: hundredths move in steps
// of 5 or 6.
void Clock::GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100) {
  int64_t ticks = core_.TicksSinceMidnight();
  int64_t centis = ticks * 6'553'600 / 1'193'180;
  hour = static_cast<uint16_t>(centis / 360'000);
  minute = static_cast<uint16_t>(centis / 6'000 % 60);
  second = static_cast<uint16_t>(centis / 100 % 60);
  sec100 = static_cast<uint16_t>(centis % 100);
}
