#pragma once

#include <memory>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/program.h"

// One whole run of the editor on the headless backend, in a game directory, with a script.
// Checks in the script reach the program's objects through `program`.
class ProgramRun {
public:
  ProgramRun(const std::string& dir, Script script, HeadlessOptions options = {});

  // Start-up, main loop, shut-down; returns the exit code. A script that runs dry throws.
  int Run();

  uint8_t Pixel(int x, int y) const { return host.Screen().Get(x, y); }
  // The number of pixels of `color` in the rectangle (inclusive).
  int Count(int x1, int y1, int x2, int y2, uint8_t color) const;

  HeadlessHost host;
  Platform platform;
  std::unique_ptr<TProgram> program;
};

// The splash screen takes the first key of every script.
inline Script Started() { return Script().Key(' '); }
