/*
 * Turns a DOS-style name into a host path in two attempts. The name joined as written is looked up
 * first; if that fails, or the name holds "..", its components are walked from the start
 * directory, and directory listings supply the real spelling until one is not found.
 */
#include "path_resolve.h"

#include <vector>

#include "directory_listing.h"

namespace {

std::string Joined(const std::string& dir, std::string_view component) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += component;
  return path;
}

void DropLast(std::string& path) {
  size_t slash = path.rfind('/');
  // "/a/b" becomes "/a"; "/a" and "/" both give "/", so ".." never climbs above the root.
  if (slash == std::string::npos || slash == 0)
    path = "/";
  else
    path.erase(slash);
}

// The views point into the characters of `name`, which must outlive them. "/a//b/" gives "a" and
// "b".
std::vector<std::string_view> Components(std::string_view name) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t end = name.find('/', pos);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(pos, end - pos);
    if (!part.empty() && part != ".") parts.push_back(part);
    pos = end + 1;
  }
  return parts;
}

// A relative name without a current directory: it never stands for one in the root.
bool Nowhere(std::string_view cwd, std::string_view name) {
  return cwd.empty() && (name.empty() || name[0] != '/');
}

std::string Start(std::string_view cwd, std::string_view name) {
  std::string path = !name.empty() && name[0] == '/' ? std::string("/") : std::string(cwd);
  if (path.empty()) path = "/";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

} // namespace

std::string JoinedAsWritten(std::string_view cwd, std::string_view name) {
  if (Nowhere(cwd, name)) return {};
  std::string path = Start(cwd, name);
  for (std::string_view part : Components(name)) {
    if (part == "..") return {};
    path = Joined(path, part);
  }
  return path;
}

std::string ResolveDosPath(SysCalls& sys, std::string_view cwd, std::string_view name) {
  if (Nowhere(cwd, name)) return {};
  std::string exact = JoinedAsWritten(cwd, name);
  struct stat st;
  // Lstat does not follow a final link, so one whose target is gone still counts as existing.
  if (!exact.empty() && sys.Lstat(exact.c_str(), st) == 0) return exact;

  std::string path = Start(cwd, name);
  bool missing = false; // once a component is not there, the rest stays as written
  std::vector<DirEntry> entries;
  for (std::string_view part : Components(name)) {
    if (part == "..") {
      if (!missing) {
        // Links are resolved before the last part goes: with /a/l leading to /b/c, "/a/l/.." is
        // /b, not /a.
        std::string real = sys.RealPath(path.c_str());
        if (!real.empty()) path = real;
      }
      DropLast(path);
      continue;
    }
    const DirEntry* e = nullptr;
    if (!missing && ListDirectory(sys, path, entries)) e = FindEntry(entries, part);
    // `e` points into `entries`, so its name is copied into `path` before the next listing reuses
    // them.
    path = Joined(path, e ? std::string_view(e->name) : part);
    missing = !e;
  }
  return path;
}
