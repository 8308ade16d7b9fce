#pragma once

// A finger on the picture as a mouse: a tap is a click of the left button, a finger held still
// for LongPressMs a click of the right one, and a vertical swipe turns the wheel. Plain numbers
// only, so the rules are tested without a browser. Points are CSS pixels on the canvas.
class TouchGestures {
public:
  static constexpr double LongPressMs = 500;
  // A finger that moves further than this is swiping, not pressing.
  static constexpr double Slop = 10;
  // A swipe of this many CSS pixels turns the wheel by one notch.
  static constexpr double NotchPixels = 32;

  // What the page does about one touch event. The mark shows where the finger presses while
  // it is held, and shows the right button once that has been pressed.
  struct Action {
    enum Mark { Keep, Show, Armed, Hide } mark = Keep;
    int buttons = 0; // a click to give: 1 left, 2 right; 0 none
    double x = 0, y = 0;
    int notches = 0; // the wheel, positive away from the user
  };

  // A first finger touched at (x, y) at `ms`; a second finger ends the gesture.
  Action Start(double x, double y, double ms);
  Action Move(double x, double y);
  Action End();
  // The moment the page's timer for a long press comes, LongPressMs after the start.
  Action Timer(double ms);
  // A touch the browser cancelled (a system gesture took it): nothing is clicked.
  Action Cancel();

  bool Touching() const { return state_ == Touching_; }

private:
  enum State { Idle, Touching_, Held, Swiping, Ignored } state_ = Idle;
  double x0_ = 0, y0_ = 0, start_ = 0, lastY_ = 0, rest_ = 0;
};
