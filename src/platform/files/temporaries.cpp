#include "temporaries.h"

#include "file_identity.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view Marker = ".quartermaster.", OldMarker = ".quartermaster-old.";
constexpr size_t RandomPart = 10, BootPart = 8;
// The longest name most file systems take.
constexpr size_t LongestName = 255;
// Files compared byte for byte by the clean-up: no larger than a save.
constexpr off_t LargestCompared = 1 << 20;
constexpr int ReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool IsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// This boot's id, from the kernel; empty where the host has none. Read once, outside the
// file layer's calls: it is the machine's, not the user's.
const std::string& BootId() {
  static const std::string id = [] {
    std::string text;
    int fd = ::open("/proc/sys/kernel/random/boot_id", ReadFlags);
    if (fd < 0) return text;
    char buffer[64];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    for (ssize_t i = 0; i < n && text.size() < BootPart; ++i)
      if (IsAlnum(buffer[i])) text += buffer[i];
    return text.size() == BootPart ? text : std::string();
  }();
  return id;
}

// Whether the run that made a temporary of this name may still be running.
bool MayRun(const TemporaryName& t) {
  if (t.pid <= 0) return true; // an earlier form: only a lock tells
  if (!BootId().empty() && t.boot != BootId()) return false;
  return ::kill(static_cast<pid_t>(t.pid), 0) == 0 || errno != ESRCH;
}

// The bytes of the regular file `name`, at most LargestCompared; false when not read whole.
bool ReadSmall(SysCalls& sys, int dir, const std::string& name, std::vector<uint8_t>& bytes) {
  int fd = Retrying([&] { return sys.OpenAt(dir, name.c_str(), ReadFlags, 0); });
  if (fd < 0) return false;
  struct stat st;
  bool ok = sys.Fstat(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_size <= LargestCompared;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t done = 0;
    for (;;) {
      ssize_t got =
          Retrying([&] { return sys.Read(fd, bytes.data() + done, bytes.size() - done); });
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      done += static_cast<size_t>(got);
      if (done == bytes.size()) {
        ok = false; // grew while read
        break;
      }
    }
    bytes.resize(done);
  }
  sys.Close(fd);
  return ok;
}

bool SameBytes(SysCalls& sys, int dir, const std::string& a, const std::string& b) {
  std::vector<uint8_t> x, y;
  return ReadSmall(sys, dir, a, x) && ReadSmall(sys, dir, b, y) && x == y;
}

// Whether the file at `a` is the one at `b`, by name in the same directory.
bool SameEntry(SysCalls& sys, int dir, const std::string& a, const std::string& b) {
  struct stat x, y;
  return sys.FstatAt(dir, a.c_str(), x, AT_SYMLINK_NOFOLLOW) == 0 &&
         sys.FstatAt(dir, b.c_str(), y, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(x, y);
}

// An old-bytes temporary whose save never went past its look (the saved file is that file, or
// holds its bytes) says nothing new.
bool Superseded(SysCalls& sys, int dir, const std::string& temp, const std::string& target,
                const std::vector<DirEntry>& entries) {
  if (SameEntry(sys, dir, temp, target) || SameBytes(sys, dir, temp, target)) return true;
  for (const DirEntry& e : entries)
    if (!IsOurTemporary(e.name) && e.name != target && BackupName(e.name) == target &&
        (SameEntry(sys, dir, temp, e.name) || SameBytes(sys, dir, temp, e.name)))
      return true;
  return false;
}

} // namespace

std::string BackupName(const std::string& name) {
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  bool lower = dot != std::string::npos && dot + 1 < name.size() && name[dot + 1] >= 'a' &&
               name[dot + 1] <= 'z';
  return stem + (lower ? ".bak" : ".BAK");
}

bool IsOurTemporary(const std::string& name, TemporaryName* parsed) {
  if (name.size() < 2 || name[0] != '.') return false;
  // The tail: ten letters or digits, then, in the present form, "-pid-boot".
  size_t end = name.size();
  long pid = 0;
  std::string boot;
  size_t dash = name.rfind('-');
  if (dash != std::string::npos && dash + 1 + BootPart == end &&
      std::all_of(name.begin() + static_cast<long>(dash + 1), name.end(), IsAlnum)) {
    size_t dash2 = name.rfind('-', dash - 1);
    if (dash2 != std::string::npos && dash2 + 1 < dash &&
        std::all_of(name.begin() + static_cast<long>(dash2 + 1),
                    name.begin() + static_cast<long>(dash), IsDigit) &&
        dash - dash2 - 1 <= 9) {
      boot = name.substr(dash + 1);
      pid = std::stol(name.substr(dash2 + 1, dash - dash2 - 1));
      end = dash2;
    }
  }
  if (end < RandomPart + 1) return false;
  const size_t random = end - RandomPart;
  if (!std::all_of(name.begin() + static_cast<long>(random), name.begin() + static_cast<long>(end),
                   IsAlnum))
    return false;
  const std::string_view head = std::string_view(name).substr(0, random);
  bool old = false;
  size_t targetEnd;
  if (head.size() >= 1 + OldMarker.size() &&
      head.substr(head.size() - OldMarker.size()) == OldMarker) {
    old = true;
    targetEnd = head.size() - OldMarker.size();
  } else if (head.size() >= 1 + Marker.size() &&
             head.substr(head.size() - Marker.size()) == Marker) {
    targetEnd = head.size() - Marker.size();
  } else {
    return false;
  }
  if (targetEnd < 1) return false;
  if (parsed) *parsed = {name.substr(1, targetEnd - 1), old, pid, boot};
  return true;
}

Temporaries::Temporaries() : random_(std::random_device{}()) {}

std::string Temporaries::NewName(const std::string& name, bool old) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
  std::string tail(old ? OldMarker : Marker);
  for (size_t i = 0; i < RandomPart; ++i) tail += Letters[pick(random_)];
  if (BootId().size() == BootPart) tail += "-" + std::to_string(::getpid()) + "-" + BootId();
  std::string stem = name;
  if (1 + stem.size() + tail.size() > LongestName)
    stem = stem.substr(0, LongestName - 2 - tail.size()) + "~";
  return "." + stem + tail;
}

int Temporaries::Create(SysCalls& sys, int dir, const std::string& name, mode_t mode,
                        std::string& temp, bool old) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = NewName(name, old);
    int fd = Retrying([&] {
      return sys.OpenAt(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        mode);
    });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    auto drop = [&] {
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
    if (SameFile(mine, named)) return fd;
    sys.Close(fd);
  }
  errno = EEXIST;
  return -1;
}

void Temporaries::RemoveStale(SysCalls& sys, int dir, const std::vector<DirEntry>& entries) {
  // The keepers of old bytes first: the others may be second names of theirs.
  for (bool old : {true, false}) {
    for (const DirEntry& e : entries) {
      TemporaryName t;
      if (!IsOurTemporary(e.name, &t) || t.old != old) continue;
      if (e.type != DT_REG && e.type != DT_UNKNOWN) continue;
      int fd = Retrying([&] { return sys.OpenAt(dir, e.name.c_str(), ReadFlags, 0); });
      if (fd < 0) continue;
      struct stat held, named;
      // A lock we get is one no running editor holds; without locks, the run that made it has
      // ended. The name must still be that file.
      bool stale = false;
      if (sys.Fstat(fd, held) == 0 && S_ISREG(held.st_mode)) {
        if (Retrying([&] { return sys.Flock(fd, LOCK_EX | LOCK_NB); }) == 0)
          stale = true;
        else if (Unsupported(errno))
          stale = !MayRun(t);
      }
      if (stale && sys.FstatAt(dir, e.name.c_str(), named, AT_SYMLINK_NOFOLLOW) == 0 &&
          SameFile(held, named)) {
        if (!old || Superseded(sys, dir, e.name, t.target, entries))
          sys.UnlinkAt(dir, e.name.c_str());
        else
          // A save killed after its file took the old one's place: the old bytes become the
          // backup, as that save would have made them.
          sys.RenameAt(dir, e.name.c_str(), dir, t.target.c_str());
      }
      sys.Close(fd);
    }
  }
}
