#pragma once

#include <array>
#include <cstdint>

struct TPoint {
  int16_t X = 0, Y = 0;
};

// The event record the screen loops read. Only presses are reported: What is evMouseDown or
// evNothing.
struct TEvent {
  uint16_t What = 0;
  uint8_t Buttons = 0;
  bool Double = false;
  TPoint Where; // in 8 x 8 cells
};

constexpr uint16_t evNothing = 0;
constexpr uint16_t evMouseDown = 1;
constexpr uint8_t mbLeftButton = 1;
constexpr uint8_t mbRightButton = 2;

// A press completes a double click when it has the same buttons and the same cell as the
// previous press and comes less than this many timer ticks after it.
constexpr int64_t DoubleClickTicks = 8;

// Presses waiting to be read, in order; the driver's queue holds 16 and drops the rest.
class MouseQueue {
public:
  static constexpr int Capacity = 16;

  // Records a press at pixel (x, y) at timer tick `tick`, deciding Double by the rule above.
  void Press(int x, int y, uint8_t buttons, int64_t tick);
  // The oldest press, or an event with What = evNothing.
  TEvent Take();
  bool Empty() const { return count_ == 0; }
  void Clear() { head_ = count_ = 0; }

private:
  std::array<TEvent, Capacity> ring_{};
  int head_ = 0, count_ = 0;
  bool havePrevious_ = false;
  TEvent previous_{};
  int64_t previousTick_ = 0;
};
