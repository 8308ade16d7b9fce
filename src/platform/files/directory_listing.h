#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sys_calls.h"

struct DirEntry {
  std::string name;
  unsigned char type; // DT_REG, DT_DIR, DT_LNK ... or DT_UNKNOWN where the file system does not say
};

// All entries of directory `dir` but "." and "..", read with one open and as few getdents
// calls as the directory needs. False (errno set) when it cannot be read.
bool ListDirectory(SysCalls& sys, const std::string& dir, std::vector<DirEntry>& entries);
// The same, for a directory already open at `fd`.
bool ListOpenDirectory(SysCalls& sys, int fd, std::vector<DirEntry>& entries);

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The entry `name` stands for: the one spelled exactly, else of those that match it ignoring
// ASCII case the one in lower case, else the first in byte order; none when nothing matches.
const DirEntry* FindEntry(const std::vector<DirEntry>& entries, std::string_view name);
