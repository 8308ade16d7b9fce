/*
 * Sits between the file layer and the real system calls, and stops changes that would land outside
 * one directory. Each override turns its arguments into a path, with PathAt when they are a
 * directory descriptor and a name, and asks Refused about it. A refusal returns -1 with errno set
 * and the inner layer is not called; otherwise the call is forwarded with its arguments unchanged.
 * Refusals outside the game directory collect in escapes_, in the order they happen.
 */
#include "confined_sys_calls.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string WithoutFinalSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

} // namespace

ConfinedSysCalls::ConfinedSysCalls(SysCalls& inner, std::string root,
                                   std::function<std::string()> gameDirectory)
    : ForwardingSysCalls(inner), root_(std::move(root)), gameDirectory_(std::move(gameDirectory)) {
  // The final slash makes the prefix test stop at a whole component: root "/tmp/a" must not admit
  // "/tmp/ab/x".
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

// Inside the root, taken lexically: the layer passes absolute paths it resolved itself.
bool ConfinedSysCalls::Refused(const char* call, const std::string& p) {
  // A path with a ".." component after a slash is refused even if it would resolve back inside,
  // and so is the root directory itself, written without its final slash.
  const bool inside = p.compare(0, root_.size(), root_) == 0 &&
                      p.find("/../") == std::string::npos &&
                      (p.size() < 3 || p.compare(p.size() - 3, 3, "/..") != 0);
  if (inside) return false;
  // The callback is asked at each refusal, so a directory changed during the run counts. Only
  // entries directly in that directory match; they are still refused, just not recorded.
  const bool chosen = gameDirectory_ && DirectoryOf(p) == WithoutFinalSlash(gameDirectory_());
  if (!chosen) escapes_.push_back(std::string(call) + " " + p);
  errno = EACCES;
  return true;
}

std::string ConfinedSysCalls::PathAt(int dir, const char* name) {
  std::string base;
  if (name && name[0] == '/') return name;
  if (dir == AT_FDCWD) {
    char cwd[PATH_MAX];
    base = getcwd(cwd, sizeof cwd) ? cwd : "";
  } else {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
    ssize_t n = readlink(link, target, sizeof target - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    base = n > 0 ? std::string(target, static_cast<size_t>(n)) : "";
  }
  if (!name || !*name) return base;
  return base == "/" ? "/" + std::string(name) : base + "/" + name;
}

static bool Writing(int flags) {
  // O_RDONLY has no bit of its own to test, so the access mode is masked out and compared. A
  // read-only open with O_CREAT counts as writing.
  return (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0 || (flags & O_ACCMODE) != O_RDONLY;
}

int ConfinedSysCalls::Open(const char* path, int flags, mode_t mode) {
  if (Writing(flags) && Refused("open", path ? path : "")) return -1;
  return inner_.Open(path, flags, mode);
}

int ConfinedSysCalls::OpenAt(int dir, const char* name, int flags, mode_t mode) {
  if (Writing(flags) && Refused("open", PathAt(dir, name))) return -1;
  return inner_.OpenAt(dir, name, flags, mode);
}

int ConfinedSysCalls::RenameAt(int fromDir, const char* from, int toDir, const char* to) {
  // Both ends change, so both are checked; a refused source ends the test, leaving at most one
  // record per rename.
  if (Refused("rename", PathAt(fromDir, from)) || Refused("rename", PathAt(toDir, to))) return -1;
  return inner_.RenameAt(fromDir, from, toDir, to);
}

int ConfinedSysCalls::RenameAt2(int fromDir, const char* from, int toDir, const char* to,
                                unsigned flags) {
  if (Refused("rename", PathAt(fromDir, from)) || Refused("rename", PathAt(toDir, to))) return -1;
  return inner_.RenameAt2(fromDir, from, toDir, to, flags);
}

int ConfinedSysCalls::LinkAt(int fromDir, const char* from, int toDir, const char* to) {
  // Only the new name is checked; the existing file may lie outside the root.
  if (Refused("link", PathAt(toDir, to))) return -1;
  return inner_.LinkAt(fromDir, from, toDir, to);
}

int ConfinedSysCalls::UnlinkAt(int dir, const char* name) {
  if (Refused("unlink", PathAt(dir, name))) return -1;
  return inner_.UnlinkAt(dir, name);
}

int ConfinedSysCalls::SetXattr(int fd, const char* name, const void* value, size_t size) {
  // With no name, PathAt gives the path of the open file itself.
  if (Refused("setxattr", PathAt(fd, nullptr))) return -1;
  return inner_.SetXattr(fd, name, value, size);
}

int ConfinedSysCalls::RemoveXattr(int fd, const char* name) {
  if (Refused("removexattr", PathAt(fd, nullptr))) return -1;
  return inner_.RemoveXattr(fd, name);
}

int ConfinedSysCalls::Mkdir(const char* path, mode_t mode) {
  if (Refused("mkdir", path)) return -1;
  return inner_.Mkdir(path, mode);
}
