#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../host.h"
#include "script.h"

// The run's script ended while the program still waited for input.
struct ScriptRanDry : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The run went on past its cap on virtual time: the program waited without taking its input.
struct VirtualTimeUp : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HeadlessOptions {
  int openResult = 0;                     // what OpenWindow reports
  int32_t startTimeOfDay = 10 * 3600'000; // ms since midnight when the run starts
  int64_t dryLimit = 30'000;              // virtual ms a run may go on after the script ends
  bool interactiveTerm = true;            // standard output is a terminal
  int64_t timeLimit = -1;                 // virtual ms a whole run may take; -1 for no cap
  std::string openFailure;                // why OpenWindow failed, as a host would say
  std::string stateDirectory;             // where the program remembers; empty for nowhere
};

// A host with no window: a virtual clock that moves only while the program waits, scripted
// input, and a screen that tests can read.
class HeadlessHost : public Host {
public:
  explicit HeadlessHost(Script script = {}, HeadlessOptions options = {});

  void Attach(const Framebuffer& screen, const PointerState& pointer) override;
  int OpenWindow() override;
  void CloseWindow() override;
  int64_t Millis() override { return now_; }
  int32_t MillisOfDayAtStart() override { return options_.startTimeOfDay; }
  void Wait(int64_t deadline, InputSink& sink) override;
  void WarpPointer(int x, int y) override;
  void TermWrite(std::string_view bytes) override { termOutput_.append(bytes); }
  int TermReadKey() override;
  bool TermIsInteractive() override { return options_.interactiveTerm; }
  void ErrorLine(std::string_view line) override { errorLines_.emplace_back(line); }
  void SetTitle(std::string_view title) override { titles_.emplace_back(title); }
  std::string StateDirectory() const override { return options_.stateDirectory; }
  std::string WindowFailure() const override {
    return options_.openResult == 0 ? std::string() : options_.openFailure;
  }

  // Inspection.
  const Framebuffer& Screen() const { return *screen_; }
  const PointerState& Pointer() const { return *pointer_; }
  bool WindowIsOpen() const { return open_; }
  int Presents() const { return presents_; }
  bool ScriptFinished() const { return next_ == script_.steps.size(); }
  const std::string& TermOutput() const { return termOutput_; }
  const std::vector<std::string>& ErrorLines() const { return errorLines_; }
  // Pointer warps requested by the program (the mouse driver's "set position").
  int Warps() const { return warps_; }
  // Every title the program set, in order.
  const std::vector<std::string>& Titles() const { return titles_; }
  bool WindowWasOpened() const { return openings_ > 0; }
  // Waits that would sleep (a deadline ahead): how often the program would wake up on a real
  // machine; polls without sleeping don't count.
  int64_t Wakes() const { return wakes_; }
  // Called at every present, with the screen as it goes out (tests record the frames).
  void OnPresent(std::function<void()> hook) { onPresent_ = std::move(hook); }

private:
  void PresentIfChanged();
  bool Due(const ScriptStep& step, bool idle) const;
  void Deliver(const ScriptStep& step, InputSink& sink);

  Script script_;
  HeadlessOptions options_;
  const Framebuffer* screen_ = nullptr;
  const PointerState* pointer_ = nullptr;
  int64_t now_ = 0;
  size_t next_ = 0;
  int64_t lastDelivery_ = 0;
  int64_t dryFrom_ = -1;
  bool open_ = false;
  int presents_ = 0;
  uint64_t presentedVersion_ = 0;
  PointerState presentedPointer_{};
  int warps_ = 0;
  int openings_ = 0;
  int pendingSignal_ = 0; // a signal that came while the program read the terminal
  std::vector<std::string> titles_;
  int64_t wakes_ = 0;
  std::function<void()> onPresent_;
  std::string termOutput_;
  std::vector<std::string> errorLines_;
};
