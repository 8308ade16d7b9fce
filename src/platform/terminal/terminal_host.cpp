/*
 * Measures time on a steady clock started at construction and hands terminal traffic to
 * PosixTerminal. Wait compares its deadline with Millis(), so a deadline must be counted in
 * milliseconds from that same start.
 */
#include "terminal_host.h"

#include <cstdint>
#include <thread>

#include "../local_time.h"
#include "../posix_terminal.h"

TerminalHost::TerminalHost(std::function<void(std::string_view)> errorLine)
    : errorLine_(std::move(errorLine)), start_(std::chrono::steady_clock::now()),
      startTimeOfDay_(LocalMillisOfDay(std::chrono::system_clock::now())) {}

int64_t TerminalHost::Millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void TerminalHost::Wait(int64_t deadline, InputSink& sink) {
  if (deadline == INT64_MAX) {
    sink.CloseRequested();
    return;
  }
  // At 1200 ms a deadline of 1500 sleeps 300 ms; one already reached returns at once, and neither
  // case calls the sink.
  const int64_t now = Millis();
  if (deadline > now) std::this_thread::sleep_for(std::chrono::milliseconds(deadline - now));
}

void TerminalHost::TermWrite(std::string_view bytes) { PosixTerminal::Write(bytes); }

int TerminalHost::TermReadKey() { return PosixTerminal::ReadKey(); }

bool TerminalHost::TermIsInteractive() { return PosixTerminal::IsInteractive(); }

void TerminalHost::ErrorLine(std::string_view line) {
  if (errorLine_)
    errorLine_(line);
  else
    PosixTerminal::ErrorLine(line);
}
