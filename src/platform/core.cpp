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

void PlatformCore::Pump(int64_t deadline) { host.Wait(deadline, *this); }

int64_t PlatformCore::Ticks() { return MsToTicks(host.Millis()); }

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

void PlatformCore::KeyStroke(uint8_t character, uint8_t scan) { keys.Push({character, scan}); }

void PlatformCore::PointerMoved(int x, int y) {
  pointer.x = std::clamp(x, 0, Framebuffer::Width - 1);
  pointer.y = std::clamp(y, 0, Framebuffer::Height - 1);
}

void PlatformCore::ButtonPressed(int x, int y, int buttons) {
  PointerMoved(x, y);
  if (eventsOn) presses.Press(pointer.x, pointer.y, static_cast<uint8_t>(buttons), Ticks());
}

// Closing the window is the request to leave that Esc makes on every screen; it never ends
// the program by itself.
void PlatformCore::CloseRequested() {
  closeRequested = true;
  keys.Push({27, 1});
}

bool PlatformCore::InputPending() const { return !keys.Empty() || !presses.Empty(); }
