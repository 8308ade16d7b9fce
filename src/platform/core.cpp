#include "core.h"

#include <algorithm>

namespace {
// The PC timer: 1193180 Hz divided by 65536.
constexpr int64_t TimerHz = 1193180;
constexpr int64_t TimerDivisor = 65536;
constexpr int64_t MsPerDay = 86'400'000;

int64_t MsToTicks(int64_t ms) { return ms * TimerHz / (TimerDivisor * 1000); }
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

int64_t PlatformCore::MillisOfNextTick() {
  int64_t now = host.Millis();
  int64_t ofDay = (host.MillisOfDayAtStart() + now) % MsPerDay;
  int64_t next = MsToTicks(ofDay) + 1;
  // The first millisecond of tick `next`, rounded up.
  int64_t startsAt = (next * TimerDivisor * 1000 + TimerHz - 1) / TimerHz;
  return now + std::min(startsAt, MsPerDay) - ofDay;
}

int32_t PlatformCore::TicksSinceMidnight() {
  int64_t ms = (host.MillisOfDayAtStart() + host.Millis()) % MsPerDay;
  return static_cast<int32_t>(MsToTicks(ms));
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

// Closing the window is the request to leave: until the main screen takes it, the keyboard
// answers Esc, which leaves every screen. It never ends the program by itself.
void PlatformCore::CloseRequested() {
  closeRequested = true;
  ++arrivals;
}

void PlatformCore::SignalReceived(int signal) { stopSignal = signal; }

// A close counts as waiting input until the program takes it.
bool PlatformCore::InputPending() const {
  return !keys.Empty() || !presses.Empty() || closeRequested;
}
