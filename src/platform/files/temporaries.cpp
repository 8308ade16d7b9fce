/*
 * Creates lock-held temporary files beside a target and clears out abandoned ones. Create draws
 * names until an exclusive open succeeds, locks the descriptor, then checks that the name still
 * leads to the same inode. RemoveStale opens, locks and compares in the same order before it
 * unlinks, so the two can race without a live file being lost. IsOurTemporary has to accept what
 * NewName builds.
 */
#include "temporaries.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>

namespace {

constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view Marker = ".quartermaster.";
constexpr size_t RandomPart = 10;

bool IsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool IsOurTemporary(const std::string& name) {
  const size_t tail = Marker.size() + RandomPart;
  // The marker's 15 characters and the random 10 make a tail of 25, so 27 is the shortest match:
  // the dot, one character of name, the tail.
  if (name.size() < 2 + tail || name[0] != '.') return false;
  const size_t at = name.size() - tail;
  if (std::string_view(name).substr(at, Marker.size()) != Marker) return false;
  return std::all_of(name.begin() + static_cast<long>(at + Marker.size()), name.end(), IsAlnum);
}

Temporaries::Temporaries() : random_(std::random_device{}()) {}

std::string Temporaries::NewName(const std::string& name) {
  // Both bounds are inclusive and sizeof counts the closing NUL: 63 - 2 gives 0..61.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
  std::string temp = "." + name + std::string(Marker);
  for (size_t i = 0; i < RandomPart; ++i) temp += Letters[pick(random_)];
  return temp;
}

int Temporaries::Create(SysCalls& sys, int dir, const std::string& name, mode_t mode,
                        std::string& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NewName(name);
    int fd = Retrying([&] {
      return sys.OpenAt(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
    });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    auto drop = [&] {
      // The unlink and close may overwrite errno, which the caller needs from the step that
      // failed.
      int err = errno;
      sys.UnlinkAt(dir, temp.c_str());
      sys.Close(fd);
      errno = err;
      return -1;
    };
    if (Retrying([&] { return sys.Flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
      // Only another editor's clean-up can hold a file this new: it is about to go.
      if (errno == EWOULDBLOCK) {
        sys.Close(fd);
        continue;
      }
      if (!Unsupported(errno)) return drop();
    }
    // Between the creation and the lock a clean-up may have removed it: then it is not ours.
    struct stat mine, named;
    if (sys.Fstat(fd, mine) != 0) return drop();
    if (sys.FstatAt(dir, temp.c_str(), named, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return drop();
      sys.Close(fd);
      continue;
    }
    // On a mismatch the name belongs to someone else's file, so the descriptor is closed without
    // unlinking.
    if (SameFile(mine, named)) return fd;
    sys.Close(fd);
  }
  errno = EEXIST;
  return -1;
}

void Temporaries::RemoveStale(SysCalls& sys, int dir, const std::vector<DirEntry>& entries) {
  for (const DirEntry& e : entries) {
    if (!IsOurTemporary(e.name)) continue;
    // Some file systems report no type; the Fstat below settles those.
    if (e.type != DT_REG && e.type != DT_UNKNOWN) continue;
    int fd = Retrying([&] {
      // O_NONBLOCK keeps the open from hanging on a FIFO that bears such a name.
      return sys.OpenAt(dir, e.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    });
    if (fd < 0) continue;
    struct stat held, named;
    // A lock we get is one no running editor holds; the name must still be that file.
    if (sys.Fstat(fd, held) == 0 && S_ISREG(held.st_mode) &&
        Retrying([&] { return sys.Flock(fd, LOCK_EX | LOCK_NB); }) == 0 &&
        sys.FstatAt(dir, e.name.c_str(), named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
      sys.UnlinkAt(dir, e.name.c_str());
    sys.Close(fd);
  }
}
