#pragma once

#include <cstring>
#include <string>

#include "platform/platform.h"

// The reason a failed save gives on screen, in the program's words where a user can act on
// it, else the system's own, short enough for the panel.
inline std::string SaveFailureReason(const Platform& p) {
  switch (p.LastSaveTrouble()) {
  case SaveTrouble::DirectoryReadOnly: return "Directory is read-only";
  case SaveTrouble::DiskFull: return "Disk is full";
  case SaveTrouble::FileReadOnly: return "File is read-only";
  case SaveTrouble::FileGone: return "File has gone";
  case SaveTrouble::FileTooLarge: return "File is too large";
  default: break;
  }
  int err = p.LastSystemError();
  return err != 0 ? std::string(std::strerror(err)).substr(0, 22) : std::string();
}
