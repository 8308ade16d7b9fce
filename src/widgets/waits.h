#pragma once

#include <cstdint>

#include "platform/platform.h"

// How the program waits. A wait wakes the machine only for what it waits for: the input its
// loop reads, and the moments its timed work falls due (the end of a pause, a time limit). A
// wait never wakes to look and find nothing. So:
// - A screen loop starts every pass with AwaitPass, never with a Delay of its own: a pass
//   reads one mouse event and at most one key and does nothing without them, so while input
//   waits the next pass comes 33 ms after the last one, as ever, and while none waits the
//   loop sleeps until some arrives.
// - Something timed computes when it is due and sleeps until then (Pause, WaitKey, a Delay of
//   a message's seconds), ending early on input where the user may cut it short.
// - Pointer motion is not input: nothing follows the pointer, which is the system's cursor.

// Time of day in milliseconds since midnight, as the waits measure it.
int32_t TimeOfDayMs(Platform& p);

// Waits at least `ms` milliseconds of wall-clock time (up to one timer tick more).
void Pause(Platform& p, int32_t ms);

// Keeps an information screen up until a key (its code; the scan code for an extended key), a
// mouse press or the end of `limit` milliseconds (both give a blank).
uint8_t WaitKey(Platform& p, int32_t limit);

// The wait at the head of every pass of a screen loop, in place of its 33 ms. Returns the
// wheel's notches turned since the last pass (positive away from the user), which a screen
// that scrolls applies and every other screen lets go.
int AwaitPass(Platform& p);
