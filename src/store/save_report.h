#pragma once

#include <string>
#include <vector>

#include "platform/files/safe_save.h"

// What one save's result says to the user: the one reading of a SaveResult for the screens
// and the command line alike.
struct SaveReport {
  enum class Kind {
    Saved,   // the file holds the game
    Changed, // nothing written: the file is not the one read (the question comes)
    Failed,  // nothing written: the file is as it was
    Damaged  // written in place, failed, and not undone: the file holds neither
  };
  Kind kind = Kind::Failed;
  // A notice on screen: its heading and its line, short enough for the panel; no heading
  // when a save says nothing.
  std::string heading, reason;
  // The command line's words after "NAME: "; empty when it says nothing.
  std::string line;
  // Lines for standard error, as the file layer wrote them; the window adds `failure`, the
  // system's words for a save that failed ("Cannot save PATH: REASON").
  std::vector<std::string> notes;
  std::string failure;
  // The command line's exit code: 0 saved, 2 otherwise.
  int exitCode = 2;
};

SaveReport ReportSave(const SaveResult& r);

// The last component of a path, cut at the front to `width` characters with "..".
std::string ShortPath(const std::string& path, size_t width);
