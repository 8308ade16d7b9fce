/*
 * Adds the local clock's whole seconds to the milliseconds left over from the same instant.
 */
#include "local_time.h"

#include <algorithm>
#include <ctime>

int32_t LocalMillisOfDay(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Negative if to_time_t rounds up; the clamp below then gives 0.
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(t);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  return static_cast<int32_t>((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                              std::clamp<int64_t>(ms, 0, 999));
}
