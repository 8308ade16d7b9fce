#include "safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "descriptor.h"
#include "directory_listing.h"
#include "link_following.h"
#include "metadata_copy.h"

namespace {

// The largest file whose old bytes a save keeps in memory.
constexpr off_t MaxInMemory = 1 << 20;
constexpr unsigned ImmutableFlag = 0x10, AppendOnlyFlag = 0x20;
constexpr int ReadFlags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
// What ReadWhole and a second look give for a file that is not as it was seen: it changed.
constexpr int Moved = -1;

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

// The whole file open at `fd` from its start, which measured `size`: 0, an errno, or Moved
// when it ends before that.
int ReadWhole(SysCalls& sys, int fd, off_t size, std::vector<uint8_t>& bytes) {
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = sys.Read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return Moved;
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

// One save, from the look at what stands at the name to the new file in its place. Each step
// returns false once the save is over, with the result said.
class Replacement {
public:
  Replacement(SysCalls& sys, Temporaries& temporaries, std::set<std::string>& backedUp,
              const ReplaceOptions& options, const uint8_t* data, size_t size)
      : sys_(sys), temporaries_(temporaries), backedUp_(backedUp), options_(options), data_(data),
        size_(size), gameDir_(sys), targetDir_(sys), old_(sys), backupFd_(sys) {}

  SaveResult Run(const std::string& written, const std::function<std::string()>& resolve) {
    if (Locate(written, resolve) && Inspect() && IsExpected()) {
      PlanBackup();
      if (InPlace() || ViaTemporary()) WriteInPlace();
    }
    return r_;
  }

private:
  bool Fail(int err, SaveTrouble trouble) {
    r_.error = err;
    r_.trouble = trouble;
    return false;
  }
  bool FailGone(int err) {
    return Fail(err, err == ENOENT || err == ENOTDIR ? SaveTrouble::DirectoryGone : TroubleOf(err));
  }

  // The name in its directory (opened once for every call after), another spelling of it where
  // it is not there as written, and what it leads to.
  bool Locate(const std::string& written, const std::function<std::string()>& resolve) {
    std::string path = written;
    int err = 0;
    auto look = [&] {
      gameDir_.Reset(path.empty() ? -1 : OpenDirectory(sys_, DirectoryOf(path)));
      exists_ = gameDir_.Open() && sys_.FstatAt(gameDir_.Get(), LastComponent(path).c_str(), st_,
                                                AT_SYMLINK_NOFOLLOW) == 0;
      err = exists_ ? 0 : path.empty() ? ENOENT : errno;
    };
    look();
    if (!exists_ && (err == ENOENT || err == ENOTDIR)) {
      std::string resolved = resolve();
      if (resolved != path && !resolved.empty()) {
        path = resolved;
        look();
      }
    }
    r_.path = path;
    if (!gameDir_.Open()) return FailGone(err);
    if (!exists_ && err != ENOENT) return Fail(err, TroubleOf(err));
    name_ = {gameDir_.Get(), LastComponent(path), path};
    target_ = name_;
    isLink_ = exists_ && S_ISLNK(st_.st_mode);
    if (isLink_) {
      errno = 0;
      if (int followErr = FollowLinks(sys_, name_, targetDir_, target_, st_, exists_))
        return FailGone(followErr);
      r_.path = target_.path;
    }
    if (exists_ && !S_ISREG(st_.st_mode)) {
      // A directory, a FIFO or a device where the file was: never opened, never replaced.
      if (S_ISDIR(st_.st_mode)) return Fail(EISDIR, SaveTrouble::FileGone);
      r_.message = "Not a regular file";
      return Fail(ENXIO, SaveTrouble::NotRegular);
    }
    r_.found = exists_ ? FileIdentity::Of(st_) : FileIdentity::Absent();
    return true;
  }

  // What stands there: its flags, whether we may write it, its size and its bytes.
  bool Inspect() {
    if (!exists_) return true;
    old_.Reset(
        Retrying([&] { return sys_.OpenAt(target_.dir, target_.leaf.c_str(), ReadFlags, 0); }));
    if (old_.Open()) {
      struct stat now;
      if (sys_.Fstat(old_.Get(), now) != 0) return Fail(errno, TroubleOf(errno));
      if (!SameFile(now, st_)) {
        // Replaced between the look and the opening.
        if (options_.check) return Fail(0, SaveTrouble::Changed);
        st_ = now;
      }
      flags_ = OwnFlagsOf(sys_, old_.Get());
    }
    if (flags_ & ImmutableFlag) return Fail(EPERM, SaveTrouble::FileImmutable);
    if (flags_ & AppendOnlyFlag) return Fail(EPERM, SaveTrouble::FileAppendOnly);
    if (sys_.AccessAt(target_.dir, target_.leaf.c_str(), W_OK) != 0) {
      int err = errno;
      if (err == EROFS) return Fail(err, SaveTrouble::DiskReadOnly);
      if (err == EACCES || err == EPERM) return Fail(err, SaveTrouble::FileReadOnly);
      return Fail(err, TroubleOf(err));
    }
    if (options_.largest >= 0 && st_.st_size > options_.largest) {
      r_.message = "Larger than a file of its kind";
      return Fail(EFBIG, SaveTrouble::FileTooLarge);
    }
    if (old_.Open() && st_.st_size <= MaxInMemory) {
      int read = ReadWhole(sys_, old_.Get(), st_.st_size, oldBytes_);
      if (read == Moved && options_.check) return Fail(0, SaveTrouble::Changed);
      if (read > 0) return Fail(read, TroubleOf(read));
      haveOldBytes_ = read == 0;
    }
    return true;
  }

  // Is it the file that was expected? Its bytes too, where we may read them.
  bool IsExpected() {
    if (!options_.check) return true;
    bool same = r_.found == options_.expected;
    if (same && haveOldBytes_ && options_.expectedBytes)
      same = oldBytes_.size() == options_.expectedSize &&
             std::equal(oldBytes_.begin(), oldBytes_.end(), options_.expectedBytes);
    return same || Fail(0, SaveTrouble::Changed);
  }

  // Nothing moved since the look: a second writer that came meanwhile is not overwritten.
  bool LookAgain() {
    if (!options_.check) return true;
    struct stat now;
    int err = 0;
    if (sys_.FstatAt(target_.dir, target_.leaf.c_str(), now, AT_SYMLINK_NOFOLLOW) != 0)
      err = errno != ENOENT ? errno : r_.found.present ? Moved : 0;
    else if (FileIdentity::Of(now) != r_.found)
      err = Moved;
    if (err == Moved) return Fail(0, SaveTrouble::Changed);
    return err == 0 || Fail(err, TroubleOf(err));
  }

  // The backup beside the name saved, in its spelling or in that of one already there; and
  // our temporary files that a killed run left, here and beside a link's target.
  void PlanBackup() {
    std::vector<DirEntry> entries;
    backup_ = BackupName(name_.leaf);
    if (ListOpenDirectory(sys_, name_.dir, entries)) {
      Temporaries::RemoveStale(sys_, name_.dir, entries);
      if (const DirEntry* e = FindEntry(entries, backup_)) backup_ = e->name;
    }
    struct stat a, b;
    const bool sameDir = !isLink_ || (sys_.Fstat(name_.dir, a) == 0 &&
                                      sys_.Fstat(target_.dir, b) == 0 && SameFile(a, b));
    if (!sameDir && ListOpenDirectory(sys_, target_.dir, entries))
      Temporaries::RemoveStale(sys_, target_.dir, entries);
    backupPath_ = Joined(DirectoryOf(name_.path), backup_);
    wantBackup_ = exists_ && (options_.freshBackup || !backedUp_.count(name_.path));
    // A save named like its own backup (X.BAK), or a link that leads to the backup's name:
    // that file is the save.
    backupIsTarget_ = sameDir && target_.leaf == backup_;
    if (wantBackup_ && backupIsTarget_) {
      r_.backupMissed = true;
      r_.notes.push_back("Cannot keep the backup " + backupPath_ + ": it is the saved file itself");
    }
  }

  void MissBackup(int err) {
    r_.backupMissed = true;
    r_.notes.push_back(Note("Cannot keep the backup", backupPath_, err));
  }

  // A new backup under a temporary name; it takes the old one's place once the save is done.
  // Where the old file stays a file of its own (the rename way), it becomes the backup by a
  // second link, and keeps everything it had; otherwise the backup is a copy.
  void PrepareBackup(bool mayLink) {
    if (!wantBackup_ || backupIsTarget_) return;
    if (mayLink && !isLink_) {
      // Our shared lock on the old file tells other editors' clean-up that the name is in use.
      if (old_.Open()) Retrying([&] { return sys_.Flock(old_.Get(), LOCK_SH | LOCK_NB); });
      for (int attempt = 0; attempt < 3 && backupTemp_.empty(); ++attempt) {
        std::string temp = temporaries_.NewName(backup_);
        if (sys_.LinkAt(target_.dir, target_.leaf.c_str(), name_.dir, temp.c_str()) != 0) {
          if (errno == EEXIST) continue;
          break; // a file system without links gets a copy
        }
        struct stat linked;
        if (sys_.FstatAt(name_.dir, temp.c_str(), linked, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(linked, st_))
          backupTemp_ = temp;
        else
          sys_.UnlinkAt(name_.dir, temp.c_str());
      }
      if (!backupTemp_.empty()) return;
    }
    if (!haveOldBytes_) return MissBackup(old_.Open() ? EFBIG : EACCES);
    int fd = temporaries_.Create(sys_, name_.dir, backup_, st_.st_mode & 0666, backupTemp_);
    if (fd < 0) {
      backupTemp_.clear(); // none was made under that name
      return MissBackup(errno);
    }
    int err = WriteAll(sys_, fd, oldBytes_.data(), oldBytes_.size(), false);
    if (err == 0 && Retrying([&] { return sys_.Fsync(fd); }) != 0) err = errno;
    backupFd_.Reset(fd);
    if (err == 0) return;
    DropBackup();
    MissBackup(err);
  }

  void DropBackup() {
    backupFd_.Reset();
    if (!backupTemp_.empty()) sys_.UnlinkAt(name_.dir, backupTemp_.c_str());
    backupTemp_.clear();
  }

  // The new backup in the old one's place; false when there is none.
  bool PlaceBackup() {
    if (backupTemp_.empty()) return !r_.backupMissed;
    if (sys_.RenameAt(name_.dir, backupTemp_.c_str(), name_.dir, backup_.c_str()) != 0) {
      int err = errno;
      DropBackup();
      MissBackup(err);
      return false;
    }
    backupFd_.Reset();
    backupTemp_.clear();
    return true;
  }

  // After a YES to writing over another writer's file, that file is kept first: without its
  // backup nothing is written. Otherwise the backup follows the save, so that a failed save
  // leaves the old backup as it was.
  bool BackupFirst() {
    if (!options_.freshBackup || !wantBackup_) return true;
    if (!backupIsTarget_ && PlaceBackup()) return true;
    r_.message = "Cannot keep the backup";
    return Fail(EIO, SaveTrouble::BackupFailed);
  }

  // The backup in its place, then the directories flushed (some file systems refuse; the new
  // file is in place by then).
  void Finish() {
    PlaceBackup();
    Retrying([&] { return sys_.Fsync(target_.dir); });
    if (target_.dir != name_.dir) Retrying([&] { return sys_.Fsync(name_.dir); });
    if (wantBackup_ && !r_.backupMissed) backedUp_.insert(name_.path);
  }

  // Whether the file must be written in place: a new file could not be the same file.
  bool InPlace() const {
    const uid_t me = geteuid();
    return exists_ &&
           (st_.st_nlink > 1 || (me != 0 && st_.st_uid != me) || !old_.Open() || flags_ != 0);
  }

  // The normal way: a temporary file with the old one's metadata, renamed over it. True when
  // the way is closed and the file must be written in place.
  bool ViaTemporary() {
    std::string temp;
    const uid_t me = geteuid();
    Descriptor fd(
        sys_, temporaries_.Create(sys_, target_.dir, target_.leaf, exists_ ? 0600 : 0666, temp));
    int err = fd.Open() ? 0 : errno;
    bool fallBack = exists_ && (err == EACCES || err == EPERM);
    if (err == 0 && exists_) {
      // The new file gets what the old one had; where it cannot, the old one is written.
      if ((st_.st_uid != me || st_.st_gid != getegid()) &&
          sys_.Fchown(fd.Get(), st_.st_uid, st_.st_gid) != 0)
        fallBack = true;
      // After the owner: changing it clears set-id bits.
      else if (sys_.Fchmod(fd.Get(), st_.st_mode & 07777) != 0)
        err = errno;
      else if (CopyExtendedAttributes(sys_, old_.Get(), fd.Get()) != 0 ||
               OwnFlagsOf(sys_, fd.Get()) != 0)
        fallBack = true;
    }
    if (err == 0 && !fallBack) err = WriteAll(sys_, fd.Get(), data_, size_, false);
    if (err == 0 && !fallBack && Retrying([&] { return sys_.Fsync(fd.Get()); }) != 0) err = errno;
    auto abandon = [&] {
      fd.Reset();
      sys_.UnlinkAt(target_.dir, temp.c_str());
    };
    if (err != 0 || fallBack) {
      if (fd.Open()) abandon();
      if (fallBack) return true;
      return Fail(err,
                  err == EACCES || err == EPERM ? SaveTrouble::DirectoryReadOnly : TroubleOf(err));
    }
    // The last look comes before the backup's link, which moves the old file's change time.
    if (!LookAgain()) {
      abandon();
      return false;
    }
    PrepareBackup(true);
    if (!BackupFirst()) {
      abandon();
      return false;
    }
    if (sys_.RenameAt(target_.dir, temp.c_str(), target_.dir, target_.leaf.c_str()) != 0) {
      err = errno;
      DropBackup();
      abandon();
      return Fail(err,
                  err == EACCES || err == EPERM ? SaveTrouble::DirectoryReadOnly : TroubleOf(err));
    }
    // What was written, after the rename, which moves the change time. A host whose fstat
    // looks the file up by the name it was opened under (the web's) is asked by the new name.
    struct stat now;
    if (sys_.Fstat(fd.Get(), now) == 0 ||
        sys_.FstatAt(target_.dir, target_.leaf.c_str(), now, AT_SYMLINK_NOFOLLOW) == 0)
      r_.written = FileIdentity::Of(now);
    if (int closed = fd.Close()) r_.notes.push_back(Note("Closing", r_.path, closed));
    Finish();
    return false;
  }

  // In place: the same file, its old bytes kept in memory to put back on failure. Its backup
  // is a copy, never a second name of the file being written.
  void WriteInPlace() {
    Descriptor fd(sys_, Retrying([&] {
                    return sys_.OpenAt(target_.dir, target_.leaf.c_str(),
                                       O_RDWR | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
                  }));
    if (!fd.Open()) {
      int err = errno;
      if (err == EROFS)
        Fail(err, SaveTrouble::DiskReadOnly);
      else
        Fail(err, err == EACCES || err == EPERM ? SaveTrouble::FileReadOnly : TroubleOf(err));
      return;
    }
    struct stat now;
    if (sys_.Fstat(fd.Get(), now) != 0) return (void)Fail(errno, TroubleOf(errno));
    if (!SameFile(now, st_) || (options_.check && FileIdentity::Of(now) != r_.found))
      return (void)Fail(0, SaveTrouble::Changed);
    if (!haveOldBytes_) {
      if (now.st_size > MaxInMemory) {
        r_.message = "Larger than a file of its kind";
        return (void)Fail(EFBIG, SaveTrouble::FileTooLarge);
      }
      int read = ReadWhole(sys_, fd.Get(), now.st_size, oldBytes_);
      if (read == Moved) return (void)Fail(0, SaveTrouble::Changed);
      if (read != 0) return (void)Fail(read, TroubleOf(read));
      haveOldBytes_ = true;
    }
    PrepareBackup(false);
    if (!BackupFirst()) return;
    int err = WriteAll(sys_, fd.Get(), data_, size_, true);
    if (err == 0 && size_ < oldBytes_.size() &&
        sys_.Ftruncate(fd.Get(), static_cast<off_t>(size_)) != 0)
      err = errno;
    if (err == 0 && Retrying([&] { return sys_.Fsync(fd.Get()); }) != 0) err = errno;
    if (err != 0) {
      int undo = WriteAll(sys_, fd.Get(), oldBytes_.data(), oldBytes_.size(), true);
      if (undo == 0 && sys_.Ftruncate(fd.Get(), static_cast<off_t>(oldBytes_.size())) != 0)
        undo = errno;
      if (undo == 0 && Retrying([&] { return sys_.Fsync(fd.Get()); }) != 0) undo = errno;
      if (undo != 0) {
        r_.notes.push_back(Note("Cannot put the old bytes back into", r_.path, undo));
        // Then the copy is where the old bytes are: it becomes the backup.
        PlaceBackup();
      }
      DropBackup();
      Fail(err, TroubleOf(err));
      return;
    }
    if (sys_.Fstat(fd.Get(), now) == 0) r_.written = FileIdentity::Of(now);
    // Flushed already: a close that complains cannot take the bytes back.
    if (int closed = fd.Close()) r_.notes.push_back(Note("Closing", r_.path, closed));
    Finish();
  }

  SysCalls& sys_;
  Temporaries& temporaries_;
  std::set<std::string>& backedUp_;
  const ReplaceOptions& options_;
  const uint8_t* data_;
  size_t size_;
  SaveResult r_;

  Descriptor gameDir_, targetDir_, old_, backupFd_;
  Place name_, target_;
  struct stat st_ {};
  bool exists_ = false, isLink_ = false;
  unsigned flags_ = 0;
  std::vector<uint8_t> oldBytes_;
  bool haveOldBytes_ = false;
  std::string backup_, backupPath_, backupTemp_;
  bool wantBackup_ = false, backupIsTarget_ = false;
};

} // namespace

SaveResult SafeSaver::Replace(SysCalls& sys, const std::string& written,
                              const std::function<std::string()>& resolve, const uint8_t* data,
                              size_t size, const ReplaceOptions& options) {
  return Replacement(sys, temporaries_, backedUp_, options, data, size).Run(written, resolve);
}
