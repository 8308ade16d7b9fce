#include "clock.h"

#include <limits>

namespace {
// Sleeps until the host clock reaches `deadline`, or until input arrives as `onInput` (keys,
// presses, a close) and `onWheel` ask; true when such input arrived.
bool Sleep(PlatformCore& core, int64_t deadline, bool onInput, bool onWheel) {
  const uint64_t seen = core.arrivals, turns = core.wheelTurns;
  auto arrived = [&] {
    return (onInput && core.arrivals != seen) || (onWheel && core.wheelTurns != turns);
  };
  while (core.host.Millis() < deadline && !arrived()) core.Pump(deadline);
  return arrived();
}
} // namespace

void Clock::Delay(int ms) { Sleep(core_, core_.host.Millis() + (ms > 0 ? ms : 0), true, false); }

bool Clock::SleepUntil(int64_t millis, bool untilInput) {
  return Sleep(core_, millis, untilInput, false);
}

void Clock::SleepUntilInput() { Sleep(core_, std::numeric_limits<int64_t>::max(), true, true); }

void Clock::GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100) {
  GetTimeAt(core_.host.Millis(), hour, minute, second, sec100);
}

// The BIOS tick count turned into a clock reading, as DOS does it: hundredths move in steps
// of 5 or 6.
void Clock::GetTimeAt(int64_t millis, uint16_t& hour, uint16_t& minute, uint16_t& second,
                      uint16_t& sec100) {
  int64_t ticks = core_.TicksSinceMidnightAt(millis);
  int64_t centis = ticks * 6'553'600 / 1'193'180;
  hour = static_cast<uint16_t>(centis / 360'000);
  minute = static_cast<uint16_t>(centis / 6'000 % 60);
  second = static_cast<uint16_t>(centis / 100 % 60);
  sec100 = static_cast<uint16_t>(centis % 100);
}
