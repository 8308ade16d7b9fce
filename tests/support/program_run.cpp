/*
 * Sets up one headless run of the editor inside a given directory, hands it to the program's own
 * run routine and counts pixels on its screen.
 */
#include "program_run.h"

#include <stdexcept>

ProgramRun::ProgramRun(const std::string& dir, Script script, HeadlessOptions options)
    : host(std::move(script), options), platform(host),
      program(std::make_unique<TProgram>(platform)) {
  // With checking off, a failed ChDir is left for IOResult to report.
  platform.SetIOCheck(false);
  platform.ChDir(dir);
  if (platform.IOResult() != 0) throw std::runtime_error("no directory " + dir);
  platform.SetIOCheck(true);
}

int ProgramRun::Run() { return RunProgram(*program); }

int ProgramRun::Count(int x1, int y1, int x2, int y2, uint8_t color) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == color;
  return n;
}
