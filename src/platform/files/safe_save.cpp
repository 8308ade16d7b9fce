#include "safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest file whose old bytes an in-place save keeps in memory.
constexpr off_t MaxInPlace = 1 << 20;

bool IsAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

SaveTrouble TroubleOf(int err) {
  switch (err) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG: return SaveTrouble::DiskFull;
  case EROFS: return SaveTrouble::DirectoryReadOnly;
  case ENOENT:
  case ENOTDIR:
  case EISDIR:
  case ENXIO: return SaveTrouble::FileGone;
  default: return SaveTrouble::Other;
  }
}

std::string Note(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// Whether the effective user may write the file, judged from its mode alone.
bool WritableByUs(const struct stat& st) {
  if (geteuid() == 0) return true;
  if (st.st_uid == geteuid()) return st.st_mode & S_IWUSR;
  gid_t groups[256];
  int n = getgroups(256, groups);
  bool inGroup =
      st.st_gid == getegid() || (n > 0 && std::find(groups, groups + n, st.st_gid) != groups + n);
  return inGroup ? (st.st_mode & S_IWGRP) : (st.st_mode & S_IWOTH);
}

// Writes continue after partial transfers and interruptions; 0 or the errno that stopped them.
int WriteAll(SysCalls& sys, int fd, const uint8_t* p, size_t n, bool positioned) {
  size_t done = 0;
  while (done < n) {
    ssize_t put = positioned ? sys.PWrite(fd, p + done, n - done, static_cast<off_t>(done))
                             : sys.Write(fd, p + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += static_cast<size_t>(put);
  }
  return 0;
}

int ReadExactly(SysCalls& sys, int fd, uint8_t* p, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = sys.Read(fd, p + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO; // shorter than it measured: changed under us
    done += static_cast<size_t>(got);
  }
  return 0;
}

int CloseReporting(SysCalls& sys, int fd) {
  return sys.Close(fd) != 0 && errno != EINTR ? errno : 0;
}

// The whole of a regular file of at most MaxInPlace bytes.
int ReadWhole(SysCalls& sys, const std::string& path, std::vector<uint8_t>& bytes) {
  int fd = Retrying(
      [&] { return sys.Open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0); });
  if (fd < 0) return errno;
  struct stat st;
  int err = sys.Fstat(fd, st) != 0 ? errno : !S_ISREG(st.st_mode) ? EISDIR : 0;
  if (err == 0 && st.st_size > MaxInPlace) err = EFBIG;
  if (err == 0) {
    bytes.resize(static_cast<size_t>(st.st_size));
    err = ReadExactly(sys, fd, bytes.data(), bytes.size());
  }
  sys.Close(fd);
  return err;
}

std::string BackupName(const std::string& base) {
  size_t dot = base.rfind('.');
  return (dot == std::string::npos || dot == 0 ? base : base.substr(0, dot)) + ".BAK";
}

} // namespace

bool IsOurTemporary(const std::string& name) {
  if (name.size() != 20 || name[0] != '.' || name[9] != '.' || name[13] != '.') return false;
  if (!SameIgnoringAsciiCase(std::string_view(name).substr(1, 7), "PIRATES")) return false;
  if (name[8] < '0' || name[8] > '9') return false;
  std::string_view ext = std::string_view(name).substr(10, 3);
  if (!SameIgnoringAsciiCase(ext, "SAV") && !SameIgnoringAsciiCase(ext, "BAK")) return false;
  return std::all_of(name.begin() + 14, name.end(), IsAlnum);
}

SafeSaver::SafeSaver() : random_(std::random_device{}()) {
  clock_gettime(CLOCK_REALTIME, &runStart_);
}

void SafeSaver::RemoveStale(SysCalls& sys, const std::string& dir,
                            const std::vector<DirEntry>& entries) {
  for (const DirEntry& e : entries) {
    if (!IsOurTemporary(e.name)) continue;
    std::string path = dir + (dir == "/" ? "" : "/") + e.name;
    struct stat st;
    if (sys.Lstat(path.c_str(), st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool older = st.st_mtim.tv_sec < runStart_.tv_sec ||
                 (st.st_mtim.tv_sec == runStart_.tv_sec && st.st_mtim.tv_nsec < runStart_.tv_nsec);
    if (older) sys.Unlink(path.c_str());
  }
}

// A new file next to the target, named so that it cannot be one of the game's files.
int SafeSaver::CreateTemporary(SysCalls& sys, const std::string& dir, const std::string& base,
                               mode_t mode, std::string& temp) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (dir == "/" ? std::string() : dir) + "/." + base + ".";
    for (int i = 0; i < 6; ++i) temp += Letters[pick(random_)];
    int fd = Retrying(
        [&] { return sys.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

SaveResult SafeSaver::Replace(SysCalls& sys, const std::string& written,
                              const std::function<std::string()>& resolve, const uint8_t* data,
                              size_t size, ReplaceLimits limits) {
  SaveResult r;
  auto failed = [&](int err, SaveTrouble trouble) {
    r.error = err;
    r.trouble = trouble;
    return r;
  };
  std::string path = written;
  struct stat st;
  bool exists = !path.empty() && sys.Lstat(path.c_str(), st) == 0;
  if (!exists && (path.empty() || errno == ENOENT || errno == ENOTDIR)) {
    std::string resolved = resolve();
    if (resolved != path) {
      path = resolved;
      exists = sys.Lstat(path.c_str(), st) == 0;
    }
    r.path = path;
    if (!exists && errno == ENOTDIR) return failed(ENOTDIR, SaveTrouble::FileGone);
  }
  r.path = path;
  if (!exists && errno != ENOENT) return failed(errno, TroubleOf(errno));
  if (exists && S_ISLNK(st.st_mode)) {
    // Replace what the link points to and keep the link.
    r.path = sys.RealPath(path.c_str());
    if (r.path.empty()) return failed(errno, TroubleOf(errno));
    if (sys.Stat(r.path.c_str(), st) != 0) return failed(errno, TroubleOf(errno));
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A directory, a FIFO or a device where the file was: never opened, never replaced.
    if (!S_ISDIR(st.st_mode)) r.message = "Not a regular file";
    return failed(S_ISDIR(st.st_mode) ? EISDIR : ENXIO, SaveTrouble::FileGone);
  }
  if (exists && !WritableByUs(st)) return failed(EACCES, SaveTrouble::FileReadOnly);
  if (!exists && limits.existing) return failed(ENOENT, SaveTrouble::FileGone);
  if (exists && limits.largest >= 0 && st.st_size > limits.largest) {
    r.message = "Larger than a file of its kind";
    return failed(EFBIG, SaveTrouble::FileTooLarge);
  }

  const std::string& target = r.path;
  size_t slash = target.rfind('/');
  std::string dir = slash == 0 ? std::string("/") : target.substr(0, slash);
  std::string base = target.substr(slash + 1);
  std::string sep = dir == "/" ? "" : "/";

  // One listing serves the clean-up and the backup's spelling; the descriptor then makes the
  // rename durable.
  int dirFd =
      Retrying([&] { return sys.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (dirFd < 0 && errno == ENOENT) return failed(ENOENT, SaveTrouble::FileGone);
  std::vector<DirEntry> entries;
  std::string backup = dir + sep + BackupName(base);
  bool backupThere = false;
  if (dirFd >= 0 && ListOpenDirectory(sys, dirFd, entries)) {
    RemoveStale(sys, dir, entries);
    if (const DirEntry* e = FindEntry(entries, BackupName(base))) {
      backup = dir + sep + e->name;
      backupThere = true;
    }
  }
  bool wantBackup = exists && !backedUp_.count(target);

  // Writes `bytes` as a new file `name` in `dir` through a temporary file; `beforeRename` runs
  // once the bytes are safe on disk. `fallBack` tells that the way is closed, not the disk.
  auto viaTemporary = [&](const std::string& name, const uint8_t* bytes, size_t n,
                          const struct stat* like, const std::function<void()>& beforeRename,
                          bool& fallBack) -> int {
    fallBack = false;
    std::string temp;
    int fd = CreateTemporary(sys, dir, name, like ? 0600 : 0666, temp);
    if (fd < 0) {
      int err = errno;
      fallBack = err == EACCES || err == EPERM || err == EROFS;
      return err;
    }
    int err = 0;
    if (like && (like->st_uid != geteuid() || like->st_gid != getegid()) &&
        sys.Fchown(fd, like->st_uid, like->st_gid) != 0) {
      err = errno;
      fallBack = true;
    }
    // After the owner: changing it clears set-id bits.
    if (err == 0 && like && sys.Fchmod(fd, like->st_mode & 07777) != 0) err = errno;
    if (err == 0) err = WriteAll(sys, fd, bytes, n, false);
    if (err == 0 && Retrying([&] { return sys.Fsync(fd); }) != 0) err = errno;
    int closed = CloseReporting(sys, fd);
    if (err == 0) err = closed;
    if (err == 0 && beforeRename) beforeRename();
    std::string final = dir + sep + name;
    if (err == 0 && sys.Rename(temp.c_str(), final.c_str()) != 0) err = errno;
    if (err != 0) sys.Unlink(temp.c_str());
    return err;
  };

  bool inPlace = exists && (st.st_nlink > 1 || (geteuid() != 0 && st.st_uid != geteuid()));
  bool backedUp = false;
  if (!inPlace) {
    auto keepBackup = [&] {
      if (!wantBackup) return;
      // The old file itself becomes the backup: no copy, and it keeps everything it had.
      if (backupThere) sys.Unlink(backup.c_str());
      if (sys.Link(target.c_str(), backup.c_str()) == 0) {
        backedUp = true;
        return;
      }
      // A file system without links gets a copy.
      std::vector<uint8_t> old;
      int err = ReadWhole(sys, target, old);
      bool unused = false;
      std::string name = backup.substr(backup.rfind('/') + 1);
      if (err == 0) err = viaTemporary(name, old.data(), old.size(), nullptr, {}, unused);
      if (err != 0) r.notes.push_back(Note("Cannot keep the backup", backup, err));
    };
    bool fallBack = false;
    int err = viaTemporary(base, data, size, exists ? &st : nullptr, keepBackup, fallBack);
    if (err == 0) {
      if (dirFd >= 0) {
        // Some file systems refuse; the new file is in place by then.
        Retrying([&] { return sys.Fsync(dirFd); });
        sys.Close(dirFd);
      }
      if (wantBackup) backedUp_.insert(target);
      return r;
    }
    if (!fallBack || !exists) {
      if (dirFd >= 0) sys.Close(dirFd);
      bool refused = err == EACCES || err == EPERM || err == EROFS;
      return failed(err, refused ? SaveTrouble::DirectoryReadOnly : TroubleOf(err));
    }
    if (backedUp) {
      // The link made for the backup would share what is written in place.
      sys.Unlink(backup.c_str());
      backedUp = false;
    }
  }

  // In place: the same file, its old bytes kept in memory to put back on failure.
  int fd = Retrying(
      [&] { return sys.Open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0); });
  if (fd < 0) {
    int err = errno;
    if (dirFd >= 0) sys.Close(dirFd);
    bool refused = err == EACCES || err == EPERM;
    return failed(err, refused ? SaveTrouble::FileReadOnly : TroubleOf(err));
  }
  int err = 0;
  bool tooLarge = false;
  std::vector<uint8_t> old;
  struct stat now;
  if (sys.Fstat(fd, now) != 0)
    err = errno;
  else if (!S_ISREG(now.st_mode))
    err = EISDIR;
  else if (now.st_size > MaxInPlace || (limits.largest >= 0 && now.st_size > limits.largest)) {
    err = EFBIG;
    tooLarge = true;
  }
  if (err == 0) {
    old.resize(static_cast<size_t>(now.st_size));
    err = ReadExactly(sys, fd, old.data(), old.size());
  }
  if (err == 0 && wantBackup) {
    bool unused = false;
    std::string name = backup.substr(backup.rfind('/') + 1);
    int backupErr = viaTemporary(name, old.data(), old.size(), nullptr, {}, unused);
    if (backupErr != 0) r.notes.push_back(Note("Cannot keep the backup", backup, backupErr));
  }
  bool touched = false;
  if (err == 0) {
    touched = true;
    err = WriteAll(sys, fd, data, size, true);
    if (err == 0 && size < old.size() && sys.Ftruncate(fd, static_cast<off_t>(size)) != 0)
      err = errno;
    if (err == 0 && Retrying([&] { return sys.Fsync(fd); }) != 0) err = errno;
  }
  if (err != 0 && touched) {
    int undo = WriteAll(sys, fd, old.data(), old.size(), true);
    if (undo == 0 && sys.Ftruncate(fd, static_cast<off_t>(old.size())) != 0) undo = errno;
    if (undo == 0 && Retrying([&] { return sys.Fsync(fd); }) != 0) undo = errno;
    if (undo != 0) r.notes.push_back(Note("Cannot put the old bytes back into", target, undo));
  }
  int closed = CloseReporting(sys, fd);
  if (err == 0) err = closed;
  if (dirFd >= 0) sys.Close(dirFd);
  if (tooLarge) r.message = "Larger than a file of its kind";
  if (err != 0) return failed(err, tooLarge ? SaveTrouble::FileTooLarge : TroubleOf(err));
  if (wantBackup) backedUp_.insert(target);
  return r;
}
