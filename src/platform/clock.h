#pragma once

#include <cstdint>

#include "core.h"

// Delay, the sleeps the waits are made of, and the time of day, which advances in timer ticks
// of about 54.925 ms.
class Clock {
public:
  explicit Clock(PlatformCore& core) : core_(core) {}

  // Sleeps `ms` milliseconds, or less when a key, a press or a close request arrives meanwhile,
  // so the caller handles it at once; the input stays queued. For the seconds a notice stays
  // up, which input cuts short; the screens' passes and the pauses keep their moments with
  // SleepUntil.
  void Delay(int ms);
  // Sleeps until host time `millis`; with `untilInput` also until a key, a press or a close
  // request arrives (true then). The input stays queued.
  bool SleepUntil(int64_t millis, bool untilInput);
  // Sleeps until a key, a press, a close request or a turn of the wheel arrives, however long
  // that takes: no timer wakes it.
  void SleepUntilInput();
  // Milliseconds since the start, the time the sleeps count in.
  int64_t Millis() { return core_.host.Millis(); }

  void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100);
  // The reading GetTime gives at host time `millis`.
  void GetTimeAt(int64_t millis, uint16_t& hour, uint16_t& minute, uint16_t& second,
                 uint16_t& sec100);

private:
  PlatformCore& core_;
};
