#pragma once

#include <cstdint>

#include "platform/platform.h"

// How the program waits. A wait wakes the machine only for what it waits for: the input its
// loop reads, and the moments its timed work falls due (the end of a pause, a time limit, the
// pass that reads input). A wait never wakes to look and find nothing, yet everything happens
// at the moment the loops that poll would make it happen. So:
// - A screen loop starts every pass with AwaitPass, never with a Delay of its own. A pass waits
//   33 ms and then reads one mouse event and at most one key; one that finds nothing does
//   nothing. So while input waits the next pass comes 33 ms after the last one, and input that
//   arrives meanwhile is read by that pass, together with anything else that came before it;
//   while none waits the loop sleeps until some arrives and reads it at the moment the pass
//   polling every 33 ms would have.
// - Something timed computes when it is due and sleeps until then (Pause, WaitKey, a Delay of
//   a message's seconds).
// - Pointer motion is not input: nothing follows the pointer, which is the system's cursor.

// Time of day in milliseconds since midnight, as the waits measure it.
int32_t TimeOfDayMs(Platform& p);

// Waits at least `ms` milliseconds of wall-clock time: it reads the clock every 10 ms, ends 10 ms
// after the first reading that lies more than `ms` past the first, and not before `ms` have
// passed. The program's pauses of 10 and 200 ms end within a timer tick and 10 ms of their time.
void Pause(Platform& p, int32_t ms);

// Keeps an information screen up until a key (its code; the scan code for an extended key), a
// mouse press or the end of `limit` milliseconds (both give a blank).
uint8_t WaitKey(Platform& p, int32_t limit);

// The wait at the head of every pass of a screen loop, in place of its 33 ms. Returns the
// wheel's notches turned since the last pass (positive away from the user), which a screen
// that scrolls applies and every other screen lets go.
int AwaitPass(Platform& p);

// Where a screen's loop begins: the wheel's notches turned before it (during the press that
// opened the screen) are dropped, since a screen opens on its first row.
void StartPasses(Platform& p);
