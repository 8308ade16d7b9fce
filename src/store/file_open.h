#pragma once

#include <string_view>

#include "platform/platform.h"

// Opens `name` for reading with record size 1, the I/O check off for the open alone: a file
// that cannot be opened is skipped silently, while later calls on it run with the check on.
inline bool OpenForReading(Platform& p, TFile& f, std::string_view name) {
  p.Assign(f, name);
  p.SetIOCheck(false);
  p.Reset(f, 1);
  int result = p.IOResult();
  p.SetIOCheck(true);
  return result == 0;
}
