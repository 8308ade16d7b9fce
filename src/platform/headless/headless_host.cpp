/*
 * Replays a script against the program on a virtual clock. Wait presents a changed screen, moves
 * the clock to the next step or the deadline, and passes input to the sink through Deliver.
 * TermReadKey takes keys from the same list of steps, so both share one position and one clock.
 * Attach must come before the first Wait with an open window. A run whose script or time is used
 * up ends with an exception.
 */
#include "headless_host.h"

#include <algorithm>
#include <limits>

#include "../graphics/png_writer.h"

HeadlessHost::HeadlessHost(Script script, HeadlessOptions options)
    : script_(std::move(script)), options_(options) {}

void HeadlessHost::Attach(const Framebuffer& screen, const PointerState& pointer) {
  screen_ = &screen;
  pointer_ = &pointer;
}

int HeadlessHost::OpenWindow() {
  ++openings_;
  open_ = options_.openResult == 0;
  // Forgetting the presented version makes the next Wait present a reopened window even if the
  // screen has not changed since.
  presentedVersion_ = 0;
  return options_.openResult;
}

void HeadlessHost::CloseWindow() { open_ = false; }

void HeadlessHost::WarpPointer(int, int) { ++warps_; }

void HeadlessHost::PresentIfChanged() {
  if (!open_) return;
  const PointerState& p = *pointer_;
  // Movement counts only while the pointer is visible; a hidden pointer that moves causes no
  // present.
  bool pointerChanged = p.Visible() != presentedPointer_.Visible() ||
                        (p.Visible() && (p.x != presentedPointer_.x || p.y != presentedPointer_.y));
  if (screen_->Version() == presentedVersion_ && !pointerChanged) return;
  presentedVersion_ = screen_->Version();
  presentedPointer_ = p;
  ++presents_;
  if (onPresent_) onPresent_();
}

bool HeadlessHost::Due(const ScriptStep& step, bool idle) const {
  return (!step.afterIdle || idle) && now_ >= lastDelivery_ + step.gap;
}

void HeadlessHost::Deliver(const ScriptStep& step, InputSink& sink) {
  // The next gap counts from the actual delivery, which may be later than the step's earliest
  // time.
  lastDelivery_ = now_;
  switch (step.kind) {
  case ScriptStep::Kind::Press:
    sink.PointerMoved(step.x, step.y);
    sink.ButtonPressed(step.x, step.y, step.buttons);
    break;
  case ScriptStep::Kind::Key: sink.KeyStroke(step.character, step.scan); break;
  case ScriptStep::Kind::Wheel: sink.WheelTurned(step.notches); break;
  case ScriptStep::Kind::Idle: break;
  case ScriptStep::Kind::Shot:
    WritePng(step.path, *screen_, step.withPointer ? pointer_ : nullptr);
    break;
  case ScriptStep::Kind::Check: step.check(); break;
  case ScriptStep::Kind::Close: sink.CloseRequested(); break;
  case ScriptStep::Kind::Signal: sink.SignalReceived(step.signal); break;
  }
}

// Steps are handed out in order as virtual time reaches them; the clock jumps straight to the
// next step or to the deadline, whichever comes first.
void HeadlessHost::Wait(int64_t deadline, InputSink& sink) {
  if (deadline > now_) ++wakes_;
  if (pendingSignal_ != 0) {
    sink.SignalReceived(pendingSignal_);
    pendingSignal_ = 0;
    return;
  }
  PresentIfChanged();
  // Checked on entry alone: with a limit of 1000, a wait that starts at 1000 still runs and one
  // that starts at 1001 throws.
  if (options_.timeLimit >= 0 && now_ > options_.timeLimit)
    throw VirtualTimeUp("the run passed its cap on virtual time");
  for (;;) {
    if (next_ == script_.steps.size()) {
      // Set once, at the first wait that finds the script used up. With dryFrom_ 5000 and the
      // default limit, a deadline of 35000 is still granted and 35001 throws.
      if (dryFrom_ < 0) dryFrom_ = now_;
      if (deadline == std::numeric_limits<int64_t>::max() ||
          deadline - dryFrom_ > options_.dryLimit)
        throw ScriptRanDry("the script ended while the program waited for input");
      now_ = std::max(now_, deadline);
      return;
    }
    const ScriptStep& step = script_.steps[next_];
    // A step waits until the program has read earlier input, unless the program is blocked
    // waiting for the next input itself (a key read while a press is still queued).
    bool blocked = deadline == std::numeric_limits<int64_t>::max();
    // The step stays next in line while the program has input to read; the wait just runs out to
    // its deadline.
    if (step.afterIdle && sink.InputPending() && !blocked) {
      now_ = std::max(now_, deadline);
      return;
    }
    // With the last delivery at 1000 and a gap of 500, the step is due at 1500. A deadline of 1400
    // leaves it for a later wait; a clock already at 1800 delivers it at 1800.
    int64_t at = std::max(now_, lastDelivery_ + step.gap);
    if (at > deadline) {
      now_ = std::max(now_, deadline);
      return;
    }
    now_ = at;
    // Advanced before delivery, so ScriptFinished() is already true inside a check that is the
    // last step.
    ++next_;
    Deliver(step, sink);
    bool input = step.kind == ScriptStep::Kind::Press || step.kind == ScriptStep::Kind::Key ||
                 step.kind == ScriptStep::Kind::Wheel || step.kind == ScriptStep::Kind::Close ||
                 step.kind == ScriptStep::Kind::Signal;
    // Steps that come together with this one are handed out in the same wait.
    while (next_ < script_.steps.size() && script_.steps[next_].gap == 0 &&
           !script_.steps[next_].afterIdle) {
      const ScriptStep& with = script_.steps[next_++];
      Deliver(with, sink);
      input = input || with.kind != ScriptStep::Kind::Idle;
    }
    if (input) return;
    PresentIfChanged();
  }
}

// Skips forward to the next key without regard to afterIdle. Presses, wheel turns, shots and close
// requests on the way are dropped, though their gaps still move the clock.
int HeadlessHost::TermReadKey() {
  while (next_ < script_.steps.size()) {
    const ScriptStep& step = script_.steps[next_++];
    now_ = std::max(now_, lastDelivery_ + step.gap);
    lastDelivery_ = now_;
    if (step.kind == ScriptStep::Kind::Key) return step.character == 0 ? step.scan : step.character;
    if (step.kind == ScriptStep::Kind::Check) step.check();
    if (step.kind == ScriptStep::Kind::Signal) {
      // There is no sink here, so the signal is kept for the next Wait, which hands it over before
      // anything else.
      pendingSignal_ = step.signal;
      return -1;
    }
  }
  throw ScriptRanDry("the script ended while the program waited for a key");
}
