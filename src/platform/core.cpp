#include "core.h"

#include <algorithm>

namespace {
// The PC timer: 1193180 Hz divided by 65536.
constexpr int64_t TimerHz = 1193180;
constexpr int64_t TimerDivisor = 65536;
constexpr int64_t MsPerDay = 86'400'000;

constexpr int64_t MsToTicks(int64_t ms) { return ms * TimerHz / (TimerDivisor * 1000); }
// The first millisecond of tick `tick` of a day, rounded up.
int64_t TickStartMs(int64_t tick) { return (tick * TimerDivisor * 1000 + TimerHz - 1) / TimerHz; }
// Ticks 0 .. 1573039 make a day; midnight starts tick 0 again before the last tick has run out.
constexpr int64_t TicksPerDay = MsToTicks(MsPerDay - 1) + 1;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b < 0); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }
// A wheel turned far faster than any screen reads it loses nothing a list could show.
constexpr int MostWheelNotches = 10'000;
} // namespace

PlatformCore::PlatformCore(Host& h) : host(h) { host.Attach(screen, pointer); }

// A stop signal ends the program wherever it waits, with the shell's usual 128 + signal; the
// unwinding skips every save, so no game file is written.
void PlatformCore::Pump(int64_t deadline) {
  if (watcher) watcher->BeforeWait();
  host.Wait(deadline, *this);
  if (stopSignal != 0) Halt(128 + stopSignal);
}

int64_t PlatformCore::Ticks() { return MsToTicks(host.Millis()); }

int32_t PlatformCore::TicksSinceMidnightAt(int64_t millis) {
  return static_cast<int32_t>(MsToTicks(FloorMod(host.MillisOfDayAtStart() + millis, MsPerDay)));
}

int64_t PlatformCore::TickCount(int64_t millis) {
  const int64_t wall = host.MillisOfDayAtStart() + millis;
  return FloorDiv(wall, MsPerDay) * TicksPerDay + MsToTicks(FloorMod(wall, MsPerDay));
}

int64_t PlatformCore::MillisOfTickCount(int64_t count) {
  const int64_t wall =
      FloorDiv(count, TicksPerDay) * MsPerDay + TickStartMs(FloorMod(count, TicksPerDay));
  return wall - host.MillisOfDayAtStart();
}

void PlatformCore::Halt(int code) {
  if (windowOpen) {
    host.CloseWindow();
    windowOpen = false;
  }
  throw ProgramHalt{code};
}

void PlatformCore::KeyStroke(uint8_t character, uint8_t scan) {
  keys.Push({character, scan});
  ++arrivals;
}

void PlatformCore::PointerMoved(int x, int y) {
  pointer.x = std::clamp(x, 0, Framebuffer::Width - 1);
  pointer.y = std::clamp(y, 0, Framebuffer::Height - 1);
}

void PlatformCore::ButtonPressed(int x, int y, int buttons) {
  PointerMoved(x, y);
  if (!eventsOn) return;
  presses.Press(pointer.x, pointer.y, static_cast<uint8_t>(buttons), Ticks());
  ++arrivals;
}

// Notches add up until a screen takes them, so a quick turn loses none.
void PlatformCore::WheelTurned(int notches) {
  if (!eventsOn) return;
  wheelNotches = std::clamp(wheelNotches + std::clamp(notches, -MostWheelNotches, MostWheelNotches),
                            -MostWheelNotches, MostWheelNotches);
  ++wheelTurns;
}

// Closing the window is the request to leave: until the main screen takes it, the keyboard
// answers Esc, which leaves every screen. It never ends the program by itself.
void PlatformCore::CloseRequested() {
  closeRequested = true;
  ++arrivals;
}

void PlatformCore::SignalReceived(int signal) { stopSignal = signal; }

// A close counts as waiting input until the program takes it.
bool PlatformCore::InputPending() const { return InputWaiting() || wheelNotches != 0; }
