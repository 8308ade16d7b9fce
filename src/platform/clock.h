#pragma once

#include <cstdint>

#include "core.h"

// Delay and the time of day, which advances in timer ticks of about 54.925 ms.
class Clock {
public:
  explicit Clock(PlatformCore& core) : core_(core) {}

  // Sleeps `ms` milliseconds, or less when a key, a press or a close request arrives meanwhile,
  // so the caller handles it at once; the input stays queued.
  void Delay(int ms);
  // Sleeps until the time of day next advances (one timer tick at most), or until input
  // arrives; true when input arrived. The input stays queued.
  bool DelayToNextTick();
  void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& sec100);

private:
  PlatformCore& core_;
};
