#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/framebuffer.h"
#include "host.h"
#include "input/key_buffer.h"
#include "input/mouse_queue.h"

// Ends the run of the program with an exit code (run-time error, or the end after the
// graphics failure screen). Thrown by Halt, caught by the main sequence's runner.
struct ProgramHalt {
  int code;
};

// What the program wants done before every wait, whichever screen waits.
class WaitWatcher {
public:
  virtual void BeforeWait() = 0;

protected:
  ~WaitWatcher() = default;
};

// The state every part of the platform shares: the host, the screen, the pointer, the
// keyboard buffer and the mouse queue. The parts of the layer are built on it.
class PlatformCore : private InputSink {
public:
  explicit PlatformCore(Host& host);
  PlatformCore(const PlatformCore&) = delete;
  PlatformCore& operator=(const PlatformCore&) = delete;

  Host& host;
  Framebuffer screen;
  PointerState pointer;
  KeyBuffer keys;
  MouseQueue presses;
  bool windowOpen = false;
  bool eventsOn = false;       // mouse events are being collected
  bool closeRequested = false; // until the program takes it: every key read gives Esc
  int stopSignal = 0;
  WaitWatcher* watcher = nullptr;
  // Counts keystrokes, queued presses and close requests; a wait that sees it move returns.
  uint64_t arrivals = 0;
  // The wheel's notches not yet taken, positive away from the user, and how often it turned.
  int wheelNotches = 0;
  uint64_t wheelTurns = 0;

  // Sleep until the host clock reaches `deadline` or input arrives; collects the input.
  void Pump(int64_t deadline);
  // Collect waiting input without sleeping.
  void Poll() { Pump(host.Millis()); }

  // True while keystrokes, presses or a close request wait to be taken.
  bool InputWaiting() const { return !keys.Empty() || !presses.Empty() || closeRequested; }

  // Timer ticks (18.2065 Hz) since the host started.
  int64_t Ticks();
  // The BIOS time of day: timer ticks since local midnight (0 .. 1573039), now or at host time
  // `millis`.
  int32_t TicksSinceMidnight() { return TicksSinceMidnightAt(host.Millis()); }
  int32_t TicksSinceMidnightAt(int64_t millis);
  // The time of day's ticks counted on across midnight, which is one tick more: at host time
  // `millis`, and the host time at which the count first reaches `count`.
  int64_t TickCount(int64_t millis);
  int64_t MillisOfTickCount(int64_t count);

  // Closes the window and ends the program with `code`.
  [[noreturn]] void Halt(int code);

  // A close of the window asks the program to leave; the main screen takes the request.
  bool QuitAsked() const { return closeRequested; }
  void ForgetQuit() { closeRequested = false; }
  // The window's title, in UTF-8.
  void SetWindowTitle(std::string_view title) { host.SetTitle(title); }
  // The game held gained or lost unsaved changes: the host may show it.
  void NoteChangesHeld(bool held) { host.ChangesHeld(held); }
  // Why the window could not be opened, in the host's words; may be empty.
  std::string WindowFailure() const { return host.WindowFailure(); }

private:
  void KeyStroke(uint8_t character, uint8_t scan) override;
  void PointerMoved(int x, int y) override;
  void ButtonPressed(int x, int y, int buttons) override;
  void WheelTurned(int notches) override;
  void CloseRequested() override;
  void SignalReceived(int signal) override;
  bool InputPending() const override;
};
