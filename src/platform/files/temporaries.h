#pragma once

#include <random>
#include <string>
#include <vector>

#include "directory_listing.h"
#include "sys_calls.h"

// The temporary files of our saves: "." + the name of the file they become + ".quartermaster."
// (".quartermaster-old." for a second name or a copy of the file a save replaces) + ten
// letters or digits + "-" + the process id + "-" + the start of the boot id: a form no other
// tool uses. A name too long for the directory is shortened, and marked with a "~". Each is
// created exclusively and held under a lock (flock) for as long as it is in use, so that
// another editor's clean-up can tell a live one from one that a killed run left behind; where
// the file system cannot lock, the process id and the boot tell.
class Temporaries {
public:
  Temporaries();

  // A new temporary for `name` in the directory open at `dir`, open for writing and locked;
  // its name in `temp`. `old`: it keeps the bytes a save replaces. -1 with errno when none
  // can be made.
  int Create(SysCalls& sys, int dir, const std::string& name, mode_t mode, std::string& temp,
             bool old = false);
  // A name of that form for `name`, not yet taken by anything as far as chance goes.
  std::string NewName(const std::string& name, bool old = false);

  // Among `entries` of the directory open at `dir`, the temporaries of ours that no running
  // editor holds: one that keeps the only copy of a file a save replaced becomes that file's
  // backup (the save's last step); the others are removed. Nothing of another form is touched.
  static void RemoveStale(SysCalls& sys, int dir, const std::vector<DirEntry>& entries);

private:
  std::mt19937 random_;
};

// What a temporary's name says: the name it stands for, and whether it keeps old bytes.
struct TemporaryName {
  std::string target;
  bool old = false;
  long pid = 0;     // 0 in the form of earlier versions
  std::string boot; // the boot id's first eight characters
};

// True for a name of the form of our temporary files; `parsed` gets what it says.
bool IsOurTemporary(const std::string& name, TemporaryName* parsed = nullptr);

// The backup's name for a save's name: its extension becomes BAK, in the save's spelling.
std::string BackupName(const std::string& name);
