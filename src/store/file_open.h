#pragma once

#include <string_view>

#include "platform/platform.h"

// Opens `name` for reading only, with record size 1 and the I/O check off until ReadEnded.
// A file that cannot be opened is skipped silently.
inline bool OpenForReading(Platform& p, TFile& f, std::string_view name) {
  p.Assign(f, name);
  p.SetIOCheck(false);
  p.FileMode = 0;
  p.Reset(f, 1);
  p.FileMode = 2;
  if (p.IOResult() == 0) return true;
  p.SetIOCheck(true);
  return false;
}

// Ends a read that OpenForReading began (after its Close): true when every call succeeded.
// A failure is written to standard error and the file is skipped: a disk that fails while
// the editor reads must never end it with a changed game unsaved.
inline bool ReadEnded(Platform& p) {
  p.ReportKept();
  bool ok = p.IOResult() == 0;
  p.SetIOCheck(true);
  return ok;
}
