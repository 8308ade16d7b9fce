#pragma once

#include <cstdint>

#include "core.h"

// Delay and the time of day, which advances in timer ticks of about 54.925 ms.
class Clock {
public:
  explicit Clock(PlatformCore& core) : core_(core) {}

  // Waits at least `ms` milliseconds, sleeping; input arriving meanwhile stays queued.
  void Delay(int ms);
  void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100);

private:
  PlatformCore& core_;
};
