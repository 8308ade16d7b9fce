#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "../host.h"

// The command line's host: no window and no input, the real clock, the text console on the
// process's terminal, and every error line on standard error. It serves the file layer of a
// program that shows and changes saved games without a screen.
class TerminalHost : public Host {
public:
  // Error lines go to `errorLine`; none given: standard error.
  explicit TerminalHost(std::function<void(std::string_view)> errorLine = {});

  void Attach(const Framebuffer&, const PointerState&) override {}
  // There is no window to open: as on a machine without a display.
  int OpenWindow() override { return -2; }
  void CloseWindow() override {}
  int64_t Millis() override;
  int32_t MillisOfDayAtStart() override { return startTimeOfDay_; }
  // No input ever comes: a wait sleeps to its deadline, and one without a deadline is a
  // request to close, so that nothing waits for ever.
  void Wait(int64_t deadline, InputSink& sink) override;
  void WarpPointer(int, int) override {}
  void TermWrite(std::string_view bytes) override;
  int TermReadKey() override;
  bool TermIsInteractive() override;
  void ErrorLine(std::string_view line) override;
  void SetTitle(std::string_view) override {}
  std::string WindowFailure() const override { return "no window on the command line"; }

private:
  std::function<void(std::string_view)> errorLine_;
  std::chrono::steady_clock::time_point start_;
  int32_t startTimeOfDay_;
};
