#pragma once

#include <string>

#include "platform/files/short_reasons.h"
#include "platform/platform.h"

// The reason a failed save gives on screen, in the program's words where a user can act on
// it, short enough for the panel.
inline std::string SaveFailureReason(const Platform& p) {
  switch (p.LastSaveTrouble()) {
  case SaveTrouble::DirectoryReadOnly: return "Directory is read-only";
  case SaveTrouble::DirectoryGone: return "Directory has gone";
  case SaveTrouble::DiskReadOnly: return "Disk is read-only";
  case SaveTrouble::DiskFull: return "Disk is full";
  case SaveTrouble::FileReadOnly: return "File is read-only";
  case SaveTrouble::FileImmutable: return "File is immutable";
  case SaveTrouble::FileAppendOnly: return "File is append-only";
  case SaveTrouble::FileGone: return "File has gone";
  case SaveTrouble::FileTooLarge: return "File is too large";
  case SaveTrouble::NotRegular: return "Not a regular file";
  case SaveTrouble::BackupFailed: return "Cannot keep the backup";
  default: break;
  }
  int err = p.LastSystemError();
  return err != 0 ? ShortReason(err) : std::string();
}
