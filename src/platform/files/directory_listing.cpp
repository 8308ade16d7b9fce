/*
 * Lists directories through direct system calls and matches names against the result without
 * regard to ASCII case. ListDirectory opens a directory with OpenDirectory, lets ListOpenDirectory
 * fill the vector and closes it again; FindEntry then picks one entry from such a vector. A caller
 * that needs the descriptor afterwards uses the two steps itself and must close it. Failures are
 * told by the return value, with the reason in errno.
 */
#include "directory_listing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>

namespace {

// Layout of one record of getdents64.
struct Dirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

} // namespace

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only a to z are folded ('a' 97 becomes 'A' 65); bytes of UTF-8 letters outside ASCII must
    // match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool ListOpenDirectory(SysCalls& sys, int fd, std::vector<DirEntry>& entries) {
  entries.clear();
  alignas(8) char buffer[32768];
  for (;;) {
    ssize_t got = sys.GetDents(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const Dirent64*>(buffer + at);
      // A record of length 0 would never move `at` on, and the loop would not end.
      if (e->d_reclen == 0) break;
      at += e->d_reclen;
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      // The name is copied out here, because the next GetDents call overwrites the buffer.
      entries.push_back({e->d_name, e->d_type});
    }
  }
}

int OpenDirectory(SysCalls& sys, const std::string& path) {
  constexpr int Flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (path.size() < PATH_MAX || path.empty() || path[0] != '/')
    return Retrying([&] { return sys.Open(path.c_str(), Flags, 0); });
  // From the root, in stretches that end at a separator and fit in one call.
  int dir = Retrying([&] { return sys.Open("/", Flags, 0); });
  size_t at = 1;
  while (dir >= 0 && at < path.size()) {
    // One call takes PATH_MAX - 1 characters and the closing NUL. With PATH_MAX 4096 and a path of
    // 5000, the first stretch starts at 1 and ends at the last slash at or before 4096.
    size_t end = std::min(path.size(), at + PATH_MAX - 1);
    if (end < path.size()) {
      size_t slash = path.rfind('/', end);
      if (slash == std::string::npos || slash <= at) {
        sys.Close(dir);
        errno = ENAMETOOLONG; // one component longer than the host allows
        return -1;
      }
      end = slash;
    }
    std::string stretch = path.substr(at, end - at);
    int next = stretch.empty()
                   ? dir
                   : Retrying([&] { return sys.OpenAt(dir, stretch.c_str(), Flags, 0); });
    if (next != dir) {
      // Close may overwrite errno, and the caller needs the reason OpenAt failed.
      int error = errno;
      sys.Close(dir);
      errno = error;
    }
    dir = next;
    at = end + 1;
  }
  return dir;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ListDirectory(SysCalls& sys, const std::string& dir, std::vector<DirEntry>& entries) {
  int fd = OpenDirectory(sys, dir);
  if (fd < 0) return false;
  bool ok = ListOpenDirectory(sys, fd, entries);
  int error = errno;
  sys.Close(fd);
  errno = error;
  return ok;
}

namespace {

bool InLowerCase(std::string_view name) {
  for (char c : name)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}

// Of twins that differ only in case: the one in lower case, else the first in byte order. The
// same entry every time, in whatever order the file system lists them.
bool Preferred(std::string_view a, std::string_view b) {
  // Of "SAVE.DAT" and "Save.dat" neither is in lower case, so byte order decides: 'A' (65) comes
  // before 'a' (97).
  if (InLowerCase(a) != InLowerCase(b)) return InLowerCase(a);
  return a < b;
}

} // namespace

const DirEntry* FindEntry(const std::vector<DirEntry>& entries, std::string_view name) {
  const DirEntry* found = nullptr;
  // The result points into `entries` and is valid only until that vector changes.
  for (const DirEntry& e : entries) {
    if (e.name == name) return &e;
    if (SameIgnoringAsciiCase(e.name, name) && (found == nullptr || Preferred(e.name, found->name)))
      found = &e;
  }
  return found;
}

std::string Joined(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}
