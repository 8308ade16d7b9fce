#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "directory_listing.h"
#include "sys_calls.h"

// Why a save failed, in the terms a user can act on.
enum class SaveTrouble {
  None,
  DirectoryReadOnly,
  DiskFull,
  FileReadOnly,
  FileGone,
  FileTooLarge,
  Other
};

// What a replacement refuses: a file there of more than `largest` bytes (when not negative)
// and, with `existing`, a file that is not there at all (the file of a loaded game that has
// gone, with its disk perhaps, is not made anew somewhere else).
struct ReplaceLimits {
  int64_t largest = -1;
  bool existing = false;
};

struct SaveResult {
  int error = 0; // errno of the failure, 0 when the file was replaced
  SaveTrouble trouble = SaveTrouble::None;
  std::string path;               // the file written (a link's target)
  std::string message;            // what to say instead of the errno's text, if anything
  std::vector<std::string> notes; // lines for standard error: what went wrong besides
};

// Replaces a file with new bytes so that it is never left damaged, and so that it stays the
// file it was: its owner, group, mode and links.
// - Normally the bytes go to a temporary file next to it (".NAME.XXXXXX"), flushed, given the
//   old mode (and owner, where that can be kept) and renamed over it.
// - Where the result would not be the same file (the directory refuses new files, the owner
//   cannot be kept, other links share the file), the file is written in place, after taking
//   its old bytes into memory; when that write fails the old bytes are written back.
// - The first save of a file in a run keeps the old file in NAME.BAK next to it.
// - Temporary files of ours that a crash left behind, older than this run, are removed.
class SafeSaver {
public:
  SafeSaver();

  // `path` as written; `resolve` gives the file it stands for when that is not there.
  SaveResult Replace(SysCalls& sys, const std::string& path,
                     const std::function<std::string()>& resolve, const uint8_t* data, size_t size,
                     ReplaceLimits limits = {});
  // Removes our stale temporary files among `entries` of `dir`.
  void RemoveStale(SysCalls& sys, const std::string& dir, const std::vector<DirEntry>& entries);

private:
  int CreateTemporary(SysCalls& sys, const std::string& dir, const std::string& base, mode_t mode,
                      std::string& temp);

  timespec runStart_{};
  std::mt19937 random_;
  std::set<std::string> backedUp_; // files whose backup this run has made
};

// True for a name of our temporary files: "." + a save's or backup's name + "." + six
// letters or digits.
bool IsOurTemporary(const std::string& name);
