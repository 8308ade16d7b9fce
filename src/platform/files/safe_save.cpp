#include "safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "directory_listing.h"
#include "metadata_copy.h"

namespace {

// The largest file whose old bytes a save keeps in memory.
constexpr off_t MaxInMemory = 1 << 20;
// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaxLinks = 40;
constexpr unsigned ImmutableFlag = 0x10, AppendOnlyFlag = 0x20;
constexpr int ReadFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// A descriptor closed on every way out.
class Descriptor {
public:
  Descriptor(SysCalls& sys, int fd = -1) : sys_(sys), fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) sys_.Close(fd_);
    fd_ = fd;
  }
  // Closed now, reporting a failure (EINTR is not one: the descriptor is gone either way).
  int Close() {
    int fd = fd_;
    fd_ = -1;
    return fd >= 0 && sys_.Close(fd) != 0 && errno != EINTR ? errno : 0;
  }

private:
  SysCalls& sys_;
  int fd_;
};

// A name in a directory that is open: the place a file is looked up and written.
struct Place {
  int dir = -1;     // the directory's descriptor
  std::string leaf; // the name in it
  std::string path; // the whole path, for messages
};

SaveTrouble TroubleOf(int err) {
  switch (err) {
  case ENOSPC:
  case EDQUOT:
  case EFBIG: return SaveTrouble::DiskFull;
  case EROFS: return SaveTrouble::DiskReadOnly;
  case ENOENT:
  case ENOTDIR: return SaveTrouble::FileGone;
  default: return SaveTrouble::Other;
  }
}

std::string Note(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

std::string Joined(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

// What ReadWhole gives for a file that ended before the size it measured: it changed under us.
constexpr int Shorter = -1;

// The whole file open at `fd` from its start, which measured `size`: 0, an errno, or Shorter.
int ReadWhole(SysCalls& sys, int fd, off_t size, std::vector<uint8_t>& bytes) {
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = sys.Read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return Shorter;
    done += static_cast<size_t>(got);
  }
  return 0;
}

// The backup's name for a save's name: its extension becomes BAK, in the save's spelling.
std::string BackupName(const std::string& name) {
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  bool lower = dot != std::string::npos && dot + 1 < name.size() && name[dot + 1] >= 'a' &&
               name[dot + 1] <= 'z';
  return stem + (lower ? ".bak" : ".BAK");
}

// Follows the link at `at` to the file it leads to at last: `to` gets the directory (opened
// into `dir`) and the name there; `st` and `exists` what is there. 0, or the errno that stops
// the way (ENOENT when a directory on it is missing, ELOOP for a loop).
int FollowLinks(SysCalls& sys, const Place& at, Descriptor& dir, Place& to, struct stat& st,
                bool& exists) {
  to = at;
  for (int hop = 0; hop < MaxLinks; ++hop) {
    std::string text = sys.ReadLinkAt(to.dir, to.leaf.c_str());
    if (text.empty()) return errno != 0 ? errno : ENOENT;
    std::string path = text[0] == '/' ? text : Joined(DirectoryOf(to.path), text);
    size_t slash = text.rfind('/');
    std::string parent = slash == std::string::npos ? "" : slash == 0 ? "/" : text.substr(0, slash);
    std::string leaf = slash == std::string::npos ? text : text.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
      exists = true; // a directory
      st = {};
      st.st_mode = S_IFDIR;
      to.path = path;
      return 0;
    }
    if (!parent.empty()) {
      int next = text[0] == '/' ? OpenDirectory(sys, parent) : Retrying([&] {
        return sys.OpenAt(to.dir, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
      });
      if (next < 0) return errno;
      dir.Reset(next);
      to.dir = next;
    }
    to.leaf = leaf;
    to.path = path;
    exists = sys.FstatAt(to.dir, to.leaf.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
  }
  return ELOOP;
}

// A copy of `bytes` in `dir` under a temporary name, flushed; -1 with errno where it fails.
int WriteCopy(SysCalls& sys, Temporaries& temporaries, int dir, const std::string& name,
              const std::vector<uint8_t>& bytes, mode_t mode, std::string& temp) {
  int fd = temporaries.Create(sys, dir, name, mode, temp);
  if (fd < 0) return -1;
  int err = WriteAll(sys, fd, bytes.data(), bytes.size(), false);
  if (err == 0 && Retrying([&] { return sys.Fsync(fd); }) != 0) err = errno;
  if (err == 0) return fd;
  sys.Close(fd);
  sys.UnlinkAt(dir, temp.c_str());
  errno = err;
  return -1;
}

} // namespace

SaveResult SafeSaver::Replace(SysCalls& sys, const std::string& written,
                              const std::function<std::string()>& resolve, const uint8_t* data,
                              size_t size, const ReplaceOptions& options) {
  SaveResult r;
  r.path = written;
  auto failed = [&](int err, SaveTrouble trouble) {
    r.error = err;
    r.trouble = trouble;
    return r;
  };

  // Where: the name in its directory, the directory opened once for every call after.
  std::string path = written;
  Descriptor gameDir(sys);
  struct stat st;
  bool exists = false;
  int err = 0;
  // The name's directory, opened once for every call after; the name in it.
  auto look = [&] {
    gameDir.Reset(path.empty() ? -1 : OpenDirectory(sys, DirectoryOf(path)));
    exists = gameDir.Open() &&
             sys.FstatAt(gameDir.Get(), LastComponent(path).c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
    err = exists ? 0 : path.empty() ? ENOENT : errno;
  };
  look();
  if (!exists && (err == ENOENT || err == ENOTDIR)) {
    // Another spelling of the name, or of a directory on the way.
    std::string resolved = resolve();
    if (resolved != path && !resolved.empty()) {
      path = resolved;
      look();
    }
  }
  r.path = path;
  if (!gameDir.Open())
    return failed(err,
                  err == ENOENT || err == ENOTDIR ? SaveTrouble::DirectoryGone : TroubleOf(err));
  if (!exists && err != ENOENT) return failed(err, TroubleOf(err));
  const Place name{gameDir.Get(), LastComponent(path), path};

  Place target = name;
  Descriptor targetDir(sys);
  const bool isLink = exists && S_ISLNK(st.st_mode);
  if (isLink) {
    errno = 0;
    err = FollowLinks(sys, name, targetDir, target, st, exists);
    if (err != 0)
      return failed(err,
                    err == ENOENT || err == ENOTDIR ? SaveTrouble::DirectoryGone : TroubleOf(err));
    r.path = target.path;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A directory, a FIFO or a device where the file was: never opened, never replaced.
    if (S_ISDIR(st.st_mode)) return failed(EISDIR, SaveTrouble::FileGone);
    r.message = "Not a regular file";
    return failed(ENXIO, SaveTrouble::NotRegular);
  }
  r.found = exists ? FileIdentity::Of(st) : FileIdentity::Absent();

  // What stands there: its flags, whether we may write it, its size and its bytes.
  Descriptor old(sys);
  unsigned flags = 0;
  std::vector<uint8_t> oldBytes;
  bool haveOldBytes = false;
  if (exists) {
    old.Reset(Retrying([&] { return sys.OpenAt(target.dir, target.leaf.c_str(), ReadFlags, 0); }));
    if (old.Open()) {
      struct stat now;
      if (sys.Fstat(old.Get(), now) != 0) return failed(errno, TroubleOf(errno));
      if (!SameFile(now, st)) {
        // Replaced between the look and the opening.
        if (options.check) return failed(0, SaveTrouble::Changed);
        st = now;
      }
      flags = OwnFlagsOf(sys, old.Get());
    }
    if (flags & ImmutableFlag) return failed(EPERM, SaveTrouble::FileImmutable);
    if (flags & AppendOnlyFlag) return failed(EPERM, SaveTrouble::FileAppendOnly);
    if (sys.AccessAt(target.dir, target.leaf.c_str(), W_OK) != 0) {
      err = errno;
      if (err == EROFS) return failed(err, SaveTrouble::DiskReadOnly);
      if (err == EACCES || err == EPERM) return failed(err, SaveTrouble::FileReadOnly);
      return failed(err, TroubleOf(err));
    }
    if (options.largest >= 0 && st.st_size > options.largest) {
      r.message = "Larger than a file of its kind";
      return failed(EFBIG, SaveTrouble::FileTooLarge);
    }
    if (old.Open() && st.st_size <= MaxInMemory) {
      int read = ReadWhole(sys, old.Get(), st.st_size, oldBytes);
      if (read == Shorter && options.check) return failed(0, SaveTrouble::Changed);
      if (read > 0) return failed(read, TroubleOf(read));
      haveOldBytes = read == 0;
    }
  }

  // Is it the file that was expected? Its bytes too, where we may read them.
  if (options.check) {
    bool same = r.found == options.expected;
    if (same && haveOldBytes && options.expectedBytes) {
      same = oldBytes.size() == options.expectedSize &&
             std::equal(oldBytes.begin(), oldBytes.end(), options.expectedBytes);
    }
    if (!same) return failed(0, SaveTrouble::Changed);
  }

  // The backup beside the name saved, in its spelling or in that of one already there; and
  // our temporary files that a killed run left, here and beside a link's target.
  std::vector<DirEntry> entries;
  std::string backup = BackupName(name.leaf);
  bool backupIsTarget = false;
  if (ListOpenDirectory(sys, name.dir, entries)) {
    Temporaries::RemoveStale(sys, name.dir, entries);
    if (const DirEntry* e = FindEntry(entries, backup)) backup = e->name;
  }
  {
    struct stat a, b;
    bool sameDir =
        !isLink || (sys.Fstat(name.dir, a) == 0 && sys.Fstat(target.dir, b) == 0 && SameFile(a, b));
    // A save named like its own backup (X.BAK), or a link that leads to the backup's name.
    backupIsTarget = sameDir && target.leaf == backup;
    if (!sameDir && ListOpenDirectory(sys, target.dir, entries))
      Temporaries::RemoveStale(sys, target.dir, entries);
  }
  const std::string backupPath = Joined(DirectoryOf(name.path), backup);
  const bool wantBackup = exists && (options.freshBackup || !backedUp_.count(name.path));
  auto missBackup = [&](int err) {
    r.backupMissed = true;
    r.notes.push_back(Note("Cannot keep the backup", backupPath, err));
  };
  if (wantBackup && backupIsTarget) {
    // The link leads to the backup's own name: that file is the save.
    r.backupMissed = true;
    r.notes.push_back("Cannot keep the backup " + backupPath + ": it is the saved file itself");
  }
  const mode_t copyMode = exists ? (st.st_mode & 0666) : 0666;

  // A new backup under a temporary name; it replaces the old one once the save is done.
  std::string backupTemp;
  Descriptor backupFd(sys);
  auto prepareBackup = [&](bool mayLink) {
    if (!wantBackup || backupIsTarget) return;
    if (mayLink && !isLink) {
      // The old file itself becomes the backup: no copy, and it keeps everything it had.
      // Our shared lock on it tells other editors' clean-up that the name is in use.
      if (old.Open()) Retrying([&] { return sys.Flock(old.Get(), LOCK_SH | LOCK_NB); });
      for (int attempt = 0; attempt < 3 && backupTemp.empty(); ++attempt) {
        std::string temp = temporaries_.NewName(backup);
        struct stat linked;
        if (sys.LinkAt(target.dir, target.leaf.c_str(), name.dir, temp.c_str()) != 0) {
          if (errno == EEXIST) continue;
          break;
        }
        if (sys.FstatAt(name.dir, temp.c_str(), linked, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(linked, st)) {
          backupTemp = temp;
        } else {
          sys.UnlinkAt(name.dir, temp.c_str());
        }
      }
      if (!backupTemp.empty()) return;
    }
    if (!haveOldBytes) return missBackup(old.Open() ? EFBIG : EACCES);
    int fd = WriteCopy(sys, temporaries_, name.dir, backup, oldBytes, copyMode, backupTemp);
    if (fd < 0) {
      backupTemp.clear();
      return missBackup(errno);
    }
    backupFd.Reset(fd);
  };
  auto dropBackup = [&] {
    backupFd.Reset();
    if (!backupTemp.empty()) sys.UnlinkAt(name.dir, backupTemp.c_str());
    backupTemp.clear();
  };
  // The new backup in the old one's place; false when it could not be.
  auto placeBackup = [&] {
    if (backupTemp.empty()) return !r.backupMissed;
    if (sys.RenameAt(name.dir, backupTemp.c_str(), name.dir, backup.c_str()) != 0) {
      int err = errno;
      dropBackup();
      missBackup(err);
      return false;
    }
    backupFd.Reset();
    backupTemp.clear();
    return true;
  };
  // After a YES to writing over another writer's file, that file must be kept first: without
  // its backup nothing is written. Otherwise the backup follows the save, so that a failed
  // save leaves the old backup as it was.
  const bool backupFirst = options.freshBackup && wantBackup;
  auto backupBefore = [&]() -> bool {
    if (!backupFirst) return true;
    if (backupIsTarget || !placeBackup()) {
      r.message = "Cannot keep the backup";
      return false;
    }
    return true;
  };
  // The backup in its place, then both directories flushed (some file systems refuse; the
  // new file is in place by then).
  auto finish = [&] {
    placeBackup();
    Retrying([&] { return sys.Fsync(target.dir); });
    if (isLink && target.dir != name.dir) Retrying([&] { return sys.Fsync(name.dir); });
    if (wantBackup && !r.backupMissed) backedUp_.insert(name.path);
  };
  // Nothing moved since the look: a second writer that came meanwhile is not overwritten.
  // 0 when so, Changed when not, or the errno of the look.
  auto lookAgain = [&]() -> int {
    if (!options.check) return 0;
    struct stat now;
    if (sys.FstatAt(target.dir, target.leaf.c_str(), now, AT_SYMLINK_NOFOLLOW) != 0)
      return errno != ENOENT ? errno : r.found.present ? Shorter : 0;
    return FileIdentity::Of(now) == r.found ? 0 : Shorter;
  };

  const uid_t me = geteuid();
  bool inPlace =
      exists && (st.st_nlink > 1 || (me != 0 && st.st_uid != me) || !old.Open() || flags != 0);
  if (!inPlace) {
    std::string temp;
    Descriptor fd(sys,
                  temporaries_.Create(sys, target.dir, target.leaf, exists ? 0600 : 0666, temp));
    err = fd.Open() ? 0 : errno;
    bool fallBack = exists && (err == EACCES || err == EPERM);
    if (err == 0 && exists) {
      // The new file gets what the old one had; where it cannot, the old one is written.
      if ((st.st_uid != me || st.st_gid != getegid()) &&
          sys.Fchown(fd.Get(), st.st_uid, st.st_gid) != 0)
        fallBack = true;
      // After the owner: changing it clears set-id bits.
      else if (sys.Fchmod(fd.Get(), st.st_mode & 07777) != 0)
        err = errno;
      else if (CopyExtendedAttributes(sys, old.Get(), fd.Get()) != 0 ||
               OwnFlagsOf(sys, fd.Get()) != 0)
        fallBack = true;
    }
    if (err == 0 && !fallBack) err = WriteAll(sys, fd.Get(), data, size, false);
    if (err == 0 && !fallBack && Retrying([&] { return sys.Fsync(fd.Get()); }) != 0) err = errno;
    if (err == 0 && !fallBack) {
      // Before the backup's link, which moves the old file's change time.
      if (int moved = lookAgain(); moved != 0) {
        fd.Reset();
        sys.UnlinkAt(target.dir, temp.c_str());
        return moved == Shorter ? failed(0, SaveTrouble::Changed) : failed(moved, TroubleOf(moved));
      }
      prepareBackup(true);
      if (!backupBefore()) {
        fd.Reset();
        sys.UnlinkAt(target.dir, temp.c_str());
        return failed(EIO, SaveTrouble::BackupFailed);
      }
      if (sys.RenameAt(target.dir, temp.c_str(), target.dir, target.leaf.c_str()) != 0) {
        err = errno;
        dropBackup();
      }
    }
    if (err == 0 && !fallBack) {
      struct stat now;
      if (sys.Fstat(fd.Get(), now) == 0) r.written = FileIdentity::Of(now);
      if (int closed = fd.Close(); closed != 0) r.notes.push_back(Note("Closing", r.path, closed));
      finish();
      return r;
    }
    if (fd.Open()) {
      fd.Reset();
      sys.UnlinkAt(target.dir, temp.c_str());
    }
    if (!fallBack) {
      bool refused = err == EACCES || err == EPERM;
      return failed(err, refused ? SaveTrouble::DirectoryReadOnly : TroubleOf(err));
    }
  }

  // In place: the same file, its old bytes kept in memory to put back on failure. Its backup
  // is a copy, never a second name of the file being written.
  Descriptor fd(sys, Retrying([&] {
                  return sys.OpenAt(target.dir, target.leaf.c_str(),
                                    O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
                }));
  if (!fd.Open()) {
    err = errno;
    if (err == EROFS) return failed(err, SaveTrouble::DiskReadOnly);
    bool refused = err == EACCES || err == EPERM;
    return failed(err, refused ? SaveTrouble::FileReadOnly : TroubleOf(err));
  }
  struct stat now;
  if (sys.Fstat(fd.Get(), now) != 0) return failed(errno, TroubleOf(errno));
  if (!SameFile(now, st) || (options.check && FileIdentity::Of(now) != r.found))
    return failed(0, SaveTrouble::Changed);
  if (!haveOldBytes) {
    if (now.st_size > MaxInMemory) {
      r.message = "Larger than a file of its kind";
      return failed(EFBIG, SaveTrouble::FileTooLarge);
    }
    int read = ReadWhole(sys, fd.Get(), now.st_size, oldBytes);
    if (read == Shorter) return failed(0, SaveTrouble::Changed);
    if (read != 0) return failed(read, TroubleOf(read));
    haveOldBytes = true;
  }
  prepareBackup(false);
  if (!backupBefore()) return failed(EIO, SaveTrouble::BackupFailed);
  err = WriteAll(sys, fd.Get(), data, size, true);
  if (err == 0 && size < oldBytes.size() && sys.Ftruncate(fd.Get(), static_cast<off_t>(size)) != 0)
    err = errno;
  if (err == 0 && Retrying([&] { return sys.Fsync(fd.Get()); }) != 0) err = errno;
  if (err != 0) {
    int undo = WriteAll(sys, fd.Get(), oldBytes.data(), oldBytes.size(), true);
    if (undo == 0 && sys.Ftruncate(fd.Get(), static_cast<off_t>(oldBytes.size())) != 0)
      undo = errno;
    if (undo == 0 && Retrying([&] { return sys.Fsync(fd.Get()); }) != 0) undo = errno;
    if (undo != 0) {
      r.notes.push_back(Note("Cannot put the old bytes back into", r.path, undo));
      // Then the copy is where the old bytes are: it becomes the backup.
      placeBackup();
    }
    dropBackup();
    return failed(err, TroubleOf(err));
  }
  if (sys.Fstat(fd.Get(), now) == 0) r.written = FileIdentity::Of(now);
  // Flushed already: a close that complains cannot take the bytes back.
  if (int closed = fd.Close(); closed != 0) r.notes.push_back(Note("Closing", r.path, closed));
  finish();
  return r;
}
