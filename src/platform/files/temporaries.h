#pragma once

#include <random>
#include <string>
#include <vector>

#include "directory_listing.h"
#include "sys_calls.h"

// The temporary files of our saves: "." + the name of the file they become + ".quartermaster."
// + ten letters or digits, a form no other tool uses. Each is created exclusively and held
// under a lock (flock) for as long as it is in use, so that another editor's clean-up can tell
// a live one from one that a killed run left behind.
class Temporaries {
public:
  Temporaries();

  // A new temporary for `name` in the directory open at `dir`, open for writing and locked;
  // its name in `temp`. -1 with errno when none can be made.
  int Create(SysCalls& sys, int dir, const std::string& name, mode_t mode, std::string& temp);
  // A name of that form for `name`, not yet taken by anything as far as chance goes.
  std::string NewName(const std::string& name);

  // Removes, among `entries` of the directory open at `dir`, the temporaries of ours that no
  // running editor holds. Nothing of another form is touched; where the file system cannot
  // lock, nothing is removed.
  static void RemoveStale(SysCalls& sys, int dir, const std::vector<DirEntry>& entries);

private:
  std::mt19937 random_;
};

// True for a name of the form of our temporary files.
bool IsOurTemporary(const std::string& name);
