#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/types.h>
#include <vector>

// The bench's hands and eyes on the X display: it finds a program's window as it appears,
// sees when its content changes (the Damage extension) and types, clicks and moves the
// pointer as a user would (the XTest extension).
class XDriver {
public:
  XDriver() = default;
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;
  ~XDriver();

  bool Open();

  // Milliseconds from `since` (monotonic seconds) until the window of `pid` first shows a
  // picture (its centre is no longer black); -1 after `timeout` seconds.
  double WaitFirstFrame(pid_t pid, double since, double timeout);
  Window Current() const { return window_; }

  // Taps `key` and returns the milliseconds until the window's content changed; -1 after
  // `timeout` seconds.
  double KeyToChange(KeySym key, double timeout);
  void Tap(KeySym key);
  // A left click on framebuffer pixel (x, y) of the current window's picture.
  void Click(int x, int y);
  // Moves the pointer over the picture in circles at `hz` for `seconds`.
  void MoveInCircles(double seconds, int hz);
  // Forgets the changes seen so far.
  void Settle();

private:
  // A window SDL recreated (for GL) replaces the one first seen: the program's viewable one.
  void EnsureCurrent();
  void Note(const XEvent& e);
  void Watch(Window w);
  bool WaitChange(double timeout);
  bool ShowsPicture(Window w);
  pid_t PidOf(Window w);
  void PicturePoint(int x, int y, int& rootX, int& rootY);

  Display* display_ = nullptr;
  int damageEvent_ = 0;
  Window window_ = 0;
  pid_t pid_ = -1;
  Damage damage_ = 0;
  std::vector<Window> candidates_;
};

double MonotonicSeconds();
void SleepSeconds(double s);
