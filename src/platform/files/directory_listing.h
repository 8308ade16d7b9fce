#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sys_calls.h"

struct DirEntry {
  std::string name;
  unsigned char type; // DT_REG, DT_DIR, DT_LNK ... or DT_UNKNOWN where the file system does not say
};

// Opens the directory `path` for reading (and as the base of *At calls). A path too long for
// one call is walked a stretch at a time, so that any directory the host holds can be opened.
// -1 with errno when it cannot be.
int OpenDirectory(SysCalls& sys, const std::string& path);

// All entries of directory `dir` but "." and "..", read with one open and as few getdents
// calls as the directory needs. False (errno set) when it cannot be read.
bool ListDirectory(SysCalls& sys, const std::string& dir, std::vector<DirEntry>& entries);
// The same, for a directory already open at `fd`.
bool ListOpenDirectory(SysCalls& sys, int fd, std::vector<DirEntry>& entries);

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The entry `name` stands for: the one spelled exactly, else of those that match it ignoring
// ASCII case the one in lower case, else the first in byte order; none when nothing matches.
const DirEntry* FindEntry(const std::vector<DirEntry>& entries, std::string_view name);

// `name` in the directory `dir` ("/" + name in the root).
std::string Joined(const std::string& dir, const std::string& name);

// The directory part of an absolute path ("/" for a file in the root) and its last component.
std::string DirectoryOf(const std::string& path);
std::string LastComponent(const std::string& path);
