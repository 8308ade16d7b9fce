/*
 * Puts a check in front of the C library's calls that change files by path, so that a forbidden
 * change fails before it reaches the disk. Each wrapper asks Refuse, or Opening for the two opens,
 * about its path; a refusal sets errno and returns -1, and anything else goes on to the definition
 * found by Real. The verdict rests on one process-wide State. EndConfinement only switches it off,
 * so escapes stay readable until the next BeginConfinement clears them.
 */
#include "confine.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Nothing is refused while `on` is false. With an empty gameDirectory no refusal is excused, so
// each one is recorded.
struct State {
  bool on = false;
  std::string root; // ends in '/'
  std::function<std::string()> gameDirectory;
  std::vector<std::string> escapes;
};

State& Confinement() {
  // Built on first use, so a file call made by a static initialiser before main already finds a
  // State, still switched off.
  static State state;
  return state;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string WithoutFinalSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Inside the root, taken lexically: the editor passes absolute paths it resolved itself.
bool Inside(const State& s, const char* path) {
  std::string p = path ? path : "";
  // With the root /tmp/r/, the path /tmp/r/a is inside, while /tmp/rival/a and /tmp/r itself fail
  // the prefix test and /tmp/r/../x fails the dot-dot test. A null path counts as empty, hence
  // outside.
  return p.compare(0, s.root.size(), s.root) == 0 && p.find("/../") == std::string::npos &&
         (p.size() < 3 || p.compare(p.size() - 3, 3, "/..") != 0);
}

// True when the call must be refused; records it unless it aims at the game directory.
bool Refuse(const char* call, const char* path) {
  State& s = Confinement();
  if (!s.on || Inside(s, path)) return false;
  std::string p = path ? path : "";
  bool chosen = false;
  if (s.gameDirectory) {
    s.on = false; // the directory's own resolution must not come back here
    // Only a file directly in the game directory matches: for /g/, /g/A.SAV is excused but
    // /g/sub/A.SAV is not. The call is refused either way.
    chosen = DirectoryOf(p) == WithoutFinalSlash(s.gameDirectory());
    s.on = true;
  }
  if (!chosen) s.escapes.push_back(std::string(call) + " " + p);
  return true;
}

bool Writing(int flags) {
  return (flags & (O_CREAT | O_TRUNC | O_APPEND)) != 0 || (flags & O_ACCMODE) != O_RDONLY;
}

template <typename F> F Real(const char* name) {
  // RTLD_NEXT looks past this object's own definition; finding the wrapper again would recurse
  // without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

mode_t ModeArgument(int flags, va_list ap) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

// Opening an existing file to read and write where allowed is the file layer's way to open a
// save; outside the root it gets the read-only fallback, which is no escape.
int Opening(const char* call, const char* path, int flags) {
  const bool onlyReadWrite =
      (flags & (O_CREAT | O_TRUNC | O_APPEND)) == 0 && (flags & O_ACCMODE) == O_RDWR;
  State& s = Confinement();
  // Must come before Refuse, which would record the open as an escape. The result is an errno
  // value, or 0 to go ahead.
  if (onlyReadWrite && s.on && !Inside(s, path)) return EACCES;
  return Writing(flags) && Refuse(call, path) ? EACCES : 0;
}

} // namespace

void BeginConfinement(std::string root, std::function<std::string()> gameDirectory) {
  State& s = Confinement();
  // Without the final slash, the root /tmp/r would also take in /tmp/rival.
  if (root.empty() || root.back() != '/') root += '/';
  s.root = std::move(root);
  s.gameDirectory = std::move(gameDirectory);
  s.escapes.clear();
  s.on = true;
}

void EndConfinement() { Confinement().on = false; }

std::vector<std::string> Escapes() { return Confinement().escapes; }

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArgument(flags, ap);
  va_end(ap);
  if (int err = Opening("open", path, flags)) {
    errno = err;
    return -1;
  }
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeArgument(flags, ap);
  va_end(ap);
  if (int err = Opening("open", path, flags)) {
    errno = err;
    return -1;
  }
  static auto real = Real<int (*)(const char*, int, ...)>("open64");
  return real(path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  if (Refuse("creat", path)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*, mode_t)>("creat");
  return real(path, mode);
}

int rename(const char* from, const char* to) {
  // Both ends count, as moving a file out of the root changes the outside too. The first refusal
  // ends the test, so one rename records at most one escape.
  if (Refuse("rename", from) || Refuse("rename", to)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int unlink(const char* path) {
  if (Refuse("unlink", path)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*)>("unlink");
  return real(path);
}

int truncate(const char* path, off_t length) {
  if (Refuse("truncate", path)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*, off_t)>("truncate");
  return real(path, length);
}

int mkdir(const char* path, mode_t mode) {
  if (Refuse("mkdir", path)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  return real(path, mode);
}

int rmdir(const char* path) {
  if (Refuse("rmdir", path)) {
    errno = EACCES;
    return -1;
  }
  static auto real = Real<int (*)(const char*)>("rmdir");
  return real(path);
}

} // extern "C"
