#include "path_resolve.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Joined(const std::string& dir, std::string_view component) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += component;
  return path;
}

void DropLast(std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0)
    path = "/";
  else
    path.erase(slash);
}

// The entry of `dir` that `component` names, or the component itself when none or several do.
std::string Matching(const std::string& dir, std::string_view component) {
  // The exact name is taken without reading the directory (a listing would agree).
  struct stat st;
  if (lstat(Joined(dir, component).c_str(), &st) == 0) return std::string(component);
  DIR* d = opendir(dir.c_str());
  if (!d) return std::string(component);
  std::string found;
  int matches = 0;
  while (const dirent* e = readdir(d)) {
    if (SameIgnoringAsciiCase(e->d_name, component) && ++matches == 1) found = e->d_name;
  }
  closedir(d);
  return matches == 1 ? found : std::string(component);
}

} // namespace

std::string ResolveDosPath(std::string_view cwd, std::string_view name) {
  std::string path = !name.empty() && name[0] == '/' ? std::string("/") : std::string(cwd);
  if (path.empty()) path = "/";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t end = name.find('/', pos);
    if (end == std::string_view::npos) end = name.size();
    std::string_view component = name.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      DropLast(path);
      continue;
    }
    path = Joined(path, Matching(path, component));
  }
  return path;
}
