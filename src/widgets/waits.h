#pragma once

#include <cstdint>

#include "platform/platform.h"

// Time of day in milliseconds since midnight, as the waits measure it.
int32_t TimeOfDayMs(Platform& p);

// Waits at least `ms` milliseconds of wall-clock time (up to one timer tick more).
void Pause(Platform& p, int32_t ms);

// Keeps an information screen up until a key (its code; the scan code for an extended key), a
// mouse press or the end of `limit` milliseconds (both give a blank).
uint8_t WaitKey(Platform& p, int32_t limit);
