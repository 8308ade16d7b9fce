#pragma once

#include <chrono>
#include <cstdint>

// The local time of day at `now`, in milliseconds since midnight, as a backend reports the
// start of its clock (Host::MillisOfDayAtStart).
int32_t LocalMillisOfDay(std::chrono::system_clock::time_point now);
