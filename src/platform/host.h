#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/framebuffer.h"

// What a host reports to the platform while it waits.
class InputSink {
public:
  // One keystroke as the BIOS keeps it: an ordinary character with its scan code, or
  // character 0 with the scan code of an extended key.
  virtual void KeyStroke(uint8_t character, uint8_t scan) = 0;
  // Pointer position in framebuffer pixels, already clamped to the screen.
  virtual void PointerMoved(int x, int y) = 0;
  // A button went down at (x, y); `buttons` holds every button now down (1 left, 2 right, 3).
  virtual void ButtonPressed(int x, int y, int buttons) = 0;
  // The mouse wheel turned `notches` notches: positive away from the user, negative towards.
  virtual void WheelTurned(int notches) = 0;
  // The user asked to close the window.
  virtual void CloseRequested() = 0;
  // A stop signal (SIGINT, SIGTERM, SIGHUP) arrived: the program ends at once.
  virtual void SignalReceived(int signal) = 0;
  // True while keystrokes, presses or wheel notches wait to be read by the program.
  virtual bool InputPending() const = 0;

protected:
  ~InputSink() = default;
};

// The one seam between the platform and the machine: a real window (SDL) or the headless
// backend of the tests. Nothing else in the program touches the host.
class Host {
public:
  virtual ~Host() = default;

  // The screen to show; called once, before OpenWindow.
  virtual void Attach(const Framebuffer& screen, const PointerState& pointer) = 0;
  // 0 when the window is open; -2 when there is no graphics hardware (no display, no video
  // device, or only an invisible driver nobody asked for); another negative code otherwise.
  virtual int OpenWindow() = 0;
  virtual void CloseWindow() = 0;

  // Milliseconds since the host started; monotonic. The headless clock moves only in Wait.
  virtual int64_t Millis() = 0;
  // Local time of day, in milliseconds since midnight, at the moment Millis() was 0.
  virtual int32_t MillisOfDayAtStart() = 0;

  // Present the screen if it (or the pointer) changed since the last present, then sleep
  // until Millis() >= deadline or until input arrives, and hand all waiting input to `sink`.
  // A deadline in the past polls without sleeping; INT64_MAX sleeps until input comes, with no
  // timer at all. Pointer motion alone is no input: it does not end the wait.
  virtual void Wait(int64_t deadline, InputSink& sink) = 0;

  // Move the pointer (not an input event).
  virtual void WarpPointer(int x, int y) = 0;

  // The text console of the one text-mode screen: bytes to show (with ANSI sequences), and
  // one key read from the terminal; -1 at the end of input, which counts as a key.
  virtual void TermWrite(std::string_view bytes) = 0;
  virtual int TermReadKey() = 0;

  // True when standard output is a terminal that can show the text screen.
  virtual bool TermIsInteractive() = 0;

  // One line on standard error (run-time errors).
  virtual void ErrorLine(std::string_view line) = 0;

  // The window's title, in UTF-8; the host keeps it for a window opened later.
  virtual void SetTitle(std::string_view title) = 0;

  // The game the program holds has gained changes nobody has saved (true), or lost them.
  virtual void ChangesHeld(bool /*held*/) {}
  // A save is about to replace the file at `path`, and has replaced it (`path` is then the
  // file written). A host that keeps the files elsewhere brings the file in before, so that
  // the save sees what is there now, and takes the new one out after.
  virtual void BeforeSave(std::string_view /*path*/) {}
  virtual void Saved(std::string_view /*path*/) {}

  // Why the last OpenWindow failed, in a few words for the user ("no display: DISPLAY is not
  // set"); empty when it did not fail or the host cannot say.
  virtual std::string WindowFailure() const { return {}; }

  // Where the program keeps what it remembers between runs (the game directory used last), in
  // the host's form; empty for nowhere. It need not exist yet.
  virtual std::string StateDirectory() const { return {}; }
};
