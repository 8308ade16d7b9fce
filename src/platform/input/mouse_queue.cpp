/*
 * Turns pixel presses into cell events, handed out oldest first from a ring, and judges double
 * clicks on the way in.
 */
#include "mouse_queue.h"

void MouseQueue::Press(int x, int y, uint8_t buttons, int64_t tick) {
  TEvent e;
  e.What = evMouseDown;
  e.Buttons = buttons;
  e.Where = {static_cast<int16_t>(x / 8), static_cast<int16_t>(y / 8)};
  e.Double = havePrevious_ && previous_.Buttons == buttons && previous_.Where.X == e.Where.X &&
             previous_.Where.Y == e.Where.Y && tick - previousTick_ < DoubleClickTicks;
  // Noted even when the ring is full, so a dropped press can still begin a double click.
  havePrevious_ = true;
  previous_ = e;
  previousTick_ = tick;
  if (count_ == Capacity) return;
  ring_[(head_ + count_) % Capacity] = e;
  ++count_;
}

TEvent MouseQueue::Take() {
  if (count_ == 0) return {};
  TEvent e = ring_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return e;
}
