#include "confined_sys_calls.h"

#include <cerrno>
#include <fcntl.h>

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
    : inner_(inner), root_(std::move(root)), gameDirectory_(std::move(gameDirectory)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

// Inside the root, taken lexically: the layer passes absolute paths it resolved itself.
bool ConfinedSysCalls::Refused(const char* call, const char* path) {
  const std::string p = path ? path : "";
  const bool inside = p.compare(0, root_.size(), root_) == 0 &&
                      p.find("/../") == std::string::npos &&
                      (p.size() < 3 || p.compare(p.size() - 3, 3, "/..") != 0);
  if (inside) return false;
  const bool chosen = gameDirectory_ && DirectoryOf(p) == WithoutFinalSlash(gameDirectory_());
  if (!chosen) escapes_.push_back(std::string(call) + " " + p);
  errno = EACCES;
  return true;
}

int ConfinedSysCalls::Open(const char* path, int flags, mode_t mode) {
  const bool writing =
      (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0 || (flags & O_ACCMODE) != O_RDONLY;
  if (writing && Refused("open", path)) return -1;
  return inner_.Open(path, flags, mode);
}

int ConfinedSysCalls::Rename(const char* from, const char* to) {
  if (Refused("rename", from) || Refused("rename", to)) return -1;
  return inner_.Rename(from, to);
}

int ConfinedSysCalls::Link(const char* from, const char* to) {
  if (Refused("link", to)) return -1;
  return inner_.Link(from, to);
}

int ConfinedSysCalls::Unlink(const char* path) {
  if (Refused("unlink", path)) return -1;
  return inner_.Unlink(path);
}

int ConfinedSysCalls::Mkdir(const char* path, mode_t mode) {
  if (Refused("mkdir", path)) return -1;
  return inner_.Mkdir(path, mode);
}
