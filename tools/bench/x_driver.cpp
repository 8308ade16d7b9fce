/*
 * Plays the user at an X display: it finds the window of a process, sends keys and pointer events
 * through XTest and times the answer by XDamage reports. Open comes first, then WaitFirstFrame,
 * which picks the window the input calls work on. Those calls begin with Settle, which clears old
 * damage. The event loops hand what they do not consume to Note, so that later windows are known
 * and EnsureCurrent can switch to one when the current window is gone.
 */
#include "x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <poll.h>
#include <time.h>

#include "platform/sdl/window_map.h"

namespace {
// Windows vanish while we look at them; that is no error for the bench.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
} // namespace

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void SleepSeconds(double s) {
  if (s <= 0) return;
  // Whole seconds and the rest in nanoseconds: 1.25 gives 1 and 250000000.
  timespec t{static_cast<time_t>(s), static_cast<long>((s - std::floor(s)) * 1e9)};
  nanosleep(&t, nullptr);
}

XDriver::~XDriver() {
  if (display_) XCloseDisplay(display_);
}

bool XDriver::Open() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return false;
  XSetErrorHandler(IgnoreErrors);
  int error = 0, major = 0, minor = 0, event = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) return false;
  if (!XDamageQueryExtension(display_, &damageEvent_, &error)) return false;
  // Asks for a CreateNotify for each new top-level window. Note learns of windows only this way,
  // so Open has to run before the measured program creates its own.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
  return true;
}

pid_t XDriver::PidOf(Window w) {
  Atom type;
  int format;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  pid_t pid = -1;
  if (XGetWindowProperty(display_, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                         &after, &data) == Success &&
      data != nullptr && items == 1)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

bool XDriver::ShowsPicture(Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
  // One pixel from the middle decides; black, whatever its unused high bits, counts as nothing
  // drawn yet.
  XImage* image = XGetImage(display_, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return shown;
}

void XDriver::Watch(Window w) {
  if (damage_) XDamageDestroy(display_, damage_);
  window_ = w;
  // This level reports once when the damage stops being empty, then stays silent until the damage
  // is subtracted, as Settle does.
  damage_ = XDamageCreate(display_, w, XDamageReportNonEmpty);
  XSync(display_, False);
}

void XDriver::Note(const XEvent& e) {
  if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(display_)) {
    candidates_.push_back(e.xcreatewindow.window);
    XDamageCreate(display_, e.xcreatewindow.window, XDamageReportNonEmpty);
    XFlush(display_);
  }
}

void XDriver::EnsureCurrent() {
  XWindowAttributes a{};
  if (window_ != 0 && XGetWindowAttributes(display_, window_, &a) && a.map_state == IsViewable)
    return;
  // Newest first, so a replacement window is preferred to older ones of the same process.
  for (auto w = candidates_.rbegin(); w != candidates_.rend(); ++w)
    if (PidOf(*w) == pid_ && XGetWindowAttributes(display_, *w, &a) && a.map_state == IsViewable) {
      XSetInputFocus(display_, *w, RevertToParent, CurrentTime);
      Watch(*w);
      return;
    }
}

double XDriver::WaitFirstFrame(pid_t pid, double since, double timeout) {
  candidates_.clear();
  window_ = 0;
  pid_ = pid;
  // The time-out runs from the caller's start time, which must come from MonotonicSeconds, and not
  // from this call.
  double end = since + timeout;
  while (MonotonicSeconds() < end) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      Note(e);
    }
    for (Window w : candidates_)
      if (PidOf(w) == pid && ShowsPicture(w)) {
        // Taken before the focus and damage requests, so that they do not count towards the
        // result.
        double ms = (MonotonicSeconds() - since) * 1000;
        XSetInputFocus(display_, w, RevertToParent, CurrentTime);
        Watch(w);
        return ms;
      }
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, 1);
  }
  return -1;
}

void XDriver::Settle() {
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    Note(e);
  }
  EnsureCurrent();
  // Emptying the damage arms the next report. The sync and the second drain then discard reports
  // already on their way, which WaitChange would otherwise take for the answer to the coming
  // input.
  if (damage_) XDamageSubtract(display_, damage_, None, None);
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    Note(e);
  }
}

bool XDriver::WaitChange(double timeout) {
  double end = MonotonicSeconds() + timeout;
  for (;;) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == damageEvent_ + XDamageNotify &&
          reinterpret_cast<XDamageNotifyEvent&>(e).drawable == window_)
        return true;
      Note(e);
    }
    double left = end - MonotonicSeconds();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the deadline.
    poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
  }
}

// The key goes up at once, so that a program that does not answer sees no key repeat.
double XDriver::KeyToChange(KeySym key, double timeout) {
  Settle();
  KeyCode code = XKeysymToKeycode(display_, key);
  double t0 = MonotonicSeconds();
  XTestFakeKeyEvent(display_, code, True, 0);
  XTestFakeKeyEvent(display_, code, False, 0);
  XFlush(display_);
  bool changed = WaitChange(timeout);
  double ms = (MonotonicSeconds() - t0) * 1000;
  return changed ? ms : -1;
}

void XDriver::Tap(KeySym key) {
  Settle();
  KeyCode code = XKeysymToKeycode(display_, key);
  XTestFakeKeyEvent(display_, code, True, 0);
  XFlush(display_);
  SleepSeconds(0.05);
  XTestFakeKeyEvent(display_, code, False, 0);
  XFlush(display_);
}

void XDriver::PicturePoint(int x, int y, int& rootX, int& rootY) {
  XWindowAttributes a{};
  XGetWindowAttributes(display_, window_, &a);
  PictureRect picture = FitPicture(a.width, a.height);
  // Aims at the middle of a picture pixel, in a picture of 640 x 480 scaled to the window: with
  // picture.w 1280, x = 320 gives 641 * 1280 / 1280 = 641, inside the two window pixels 640 and
  // 641.
  int wx = picture.x + (2 * x + 1) * picture.w / (2 * 640);
  int wy = picture.y + (2 * y + 1) * picture.h / (2 * 480);
  Window child;
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), wx, wy, &rootX, &rootY,
                        &child);
}

void XDriver::Click(int x, int y) {
  Settle();
  int rx = 0, ry = 0;
  PicturePoint(x, y, rx, ry);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rx, ry, 0);
  XTestFakeButtonEvent(display_, 1, True, 0);
  XFlush(display_);
  SleepSeconds(0.1);
  XTestFakeButtonEvent(display_, 1, False, 0);
  XFlush(display_);
}

void XDriver::MoveInCircles(double seconds, int hz) {
  Settle();
  int cx = 0, cy = 0;
  PicturePoint(320, 240, cx, cy);
  int steps = static_cast<int>(seconds * hz);
  double start = MonotonicSeconds();
  for (int i = 0; i < steps; ++i) {
    double angle = i * 2 * M_PI / hz; // one turn a second
    XTestFakeMotionEvent(display_, DefaultScreen(display_), cx + int(100 * std::cos(angle)),
                         cy + int(100 * std::sin(angle)), 0);
    XFlush(display_);
    // Each step waits for its own moment counted from the start, so the time spent sending does
    // not add up. At 100 hz the third step ends 30 ms after the start; a late step does not sleep
    // at all.
    SleepSeconds(start + (i + 1.0) / hz - MonotonicSeconds());
  }
  XSync(display_, False);
}
