/*
 * Runs one finger's gesture as a state machine: Start leaves Idle, Move or Timer settles what a
 * touch becomes, and End or Cancel returns to Idle. Each call returns an Action for the caller to
 * carry out.
 */
#include "touch_gestures.h"

#include <cmath>

TouchGestures::Action TouchGestures::Start(double x, double y, double ms) {
  Action a;
  if (state_ != Idle) {
    // A second finger: neither a press nor a swipe of one finger.
    if (state_ != Ignored) a.mark = Action::Hide;
    state_ = Ignored;
    return a;
  }
  state_ = Touching_;
  x0_ = x;
  y0_ = y;
  lastY_ = y;
  rest_ = 0;
  start_ = ms;
  a.mark = Action::Show;
  a.x = x;
  a.y = y;
  return a;
}

TouchGestures::Action TouchGestures::Move(double x, double y) {
  Action a;
  if (state_ == Touching_ && (std::fabs(x - x0_) > Slop || std::fabs(y - y0_) > Slop)) {
    // lastY_ still holds the starting height, so the travel that crossed Slop also turns the
    // wheel.
    state_ = Swiping;
    a.mark = Action::Hide;
  }
  if (state_ != Swiping) return a;
  // The finger drags the list: down brings earlier lines, as the wheel turned up does.
  rest_ += (y - lastY_) / NotchPixels;
  lastY_ = y;
  a.notches = static_cast<int>(rest_);
  // The cast drops the fraction, kept here: 40 pixels down give one notch and leave 0.25.
  rest_ -= a.notches;
  return a;
}

TouchGestures::Action TouchGestures::End() {
  Action a;
  if (state_ == Touching_) {
    a.buttons = 1;
    a.x = x0_;
    a.y = y0_;
  }
  // A held finger has already given its right click, so lifting it only hides the mark.
  if (state_ == Touching_ || state_ == Held) a.mark = Action::Hide;
  state_ = Idle;
  return a;
}

TouchGestures::Action TouchGestures::Timer(double ms) {
  Action a;
  if (state_ != Touching_ || ms < start_ + LongPressMs) return a;
  state_ = Held;
  a.mark = Action::Armed;
  a.buttons = 2;
  a.x = x0_;
  a.y = y0_;
  return a;
}

TouchGestures::Action TouchGestures::Cancel() {
  Action a;
  if (state_ == Touching_ || state_ == Held) a.mark = Action::Hide;
  state_ = Idle;
  return a;
}
