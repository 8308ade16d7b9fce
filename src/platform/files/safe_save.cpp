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

// A refusal to make or rename a name there is the directory's; to write the file, the file's.
bool Refused(int err) { return err == EACCES || err == EPERM; }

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

bool SameState(const struct stat& a, const struct stat& b) {
  return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether the file open at `fd`, measured at `bytes`' size, holds them: 0, Moved, or an errno.
int Holds(SysCalls& sys, int fd, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> now(bytes.size());
  size_t done = 0;
  while (done < now.size()) {
    ssize_t got = sys.PRead(fd, now.data() + done, now.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return Moved;
    done += static_cast<size_t>(got);
  }
  return now == bytes ? 0 : Moved;
}

bool IsAbsentError(int err) { return err == ENOENT || err == ENOTDIR; }

// One save, from the look at what stands at the name to the new file in its place. Each step
// returns false once the save is over, with the result said.
class Replacement {
public:
  Replacement(SysCalls& sys, Temporaries& temporaries, std::set<std::string>& backedUp,
              const ReplaceOptions& options, const uint8_t* data, size_t size)
      : sys_(sys), temporaries_(temporaries), backedUp_(backedUp), options_(options), data_(data),
        size_(size), gameDir_(sys), targetDir_(sys), old_(sys), keepFd_(sys) {}

  SaveResult Run(const std::string& written, const std::function<std::string()>& resolve) {
    if (Locate(written, resolve) && Inspect() && IsExpected()) {
      PlanBackup();
      if (InPlace() || ViaTemporary() == Next::FallBackInPlace) WriteInPlace();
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
    return Fail(err, IsAbsentError(err) ? SaveTrouble::DirectoryGone : TroubleOf(err));
  }
  bool Changed() { return Fail(0, SaveTrouble::Changed); }
  bool FailInDirectory(int err) {
    return Fail(err, Refused(err) ? SaveTrouble::DirectoryReadOnly : TroubleOf(err));
  }

  // Our temporaries that a killed run left in the directory open at `dir`, before anything
  // there is looked at: one may be a second name of the file, which would change its count of
  // links and send the save in place.
  void CleanUp(int dir, bool keepListing) {
    std::vector<DirEntry> entries;
    if (!ListOpenDirectory(sys_, dir, entries)) return;
    bool any = std::any_of(entries.begin(), entries.end(),
                           [](const DirEntry& e) { return IsOurTemporary(e.name); });
    if (any) {
      Temporaries::RemoveStale(sys_, dir, entries);
      if (keepListing && !ListOpenDirectory(sys_, dir, entries)) entries.clear();
    }
    if (keepListing) entries_ = std::move(entries);
  }

  // The name in its directory (opened once for every call after), another spelling of it where
  // it is not there as written, and what it leads to.
  bool Locate(const std::string& written, const std::function<std::string()>& resolve) {
    std::string path = written;
    int err = 0;
    auto look = [&] {
      gameDir_.Reset(path.empty() ? -1 : OpenDirectory(sys_, DirectoryOf(path)));
      if (gameDir_.Open()) CleanUp(gameDir_.Get(), true);
      exists_ = gameDir_.Open() && sys_.FstatAt(gameDir_.Get(), LastComponent(path).c_str(), st_,
                                                AT_SYMLINK_NOFOLLOW) == 0;
      err = exists_ ? 0 : path.empty() ? ENOENT : errno;
    };
    look();
    if (!exists_ && IsAbsentError(err)) {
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
      if (options_.check && options_.expectFile) {
        r_.message = "File is now a link";
        return Fail(ELOOP, SaveTrouble::NowALink);
      }
      if (!MayFollow(name_.dir, st_)) {
        r_.message = "Link not followed";
        return Fail(EACCES, SaveTrouble::UnsafeLink);
      }
      if (int followErr = FollowLinks(sys_, name_, targetDir_, target_, st_, exists_))
        return FailGone(followErr);
      r_.path = target_.path;
      r_.viaLink = true;
      r_.outsideDirectory = !SameDirectory() && !Inside(target_.path, name_.path);
      if (target_.dir != name_.dir) CleanUp(target_.dir, false);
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

  // The kernel's protected_symlinks rule: in a sticky directory that others can write, a link
  // is followed only when it is ours or the directory owner's. We hold to it in any directory
  // that others can write, sticky or not.
  bool MayFollow(int dir, const struct stat& link) {
    struct stat d;
    if (sys_.Fstat(dir, d) != 0) return true;
    const bool othersWrite = (d.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersWrite || link.st_uid == geteuid() || link.st_uid == d.st_uid;
  }

  // Whether the file at `path` lies in the directory of `name`, or below it.
  bool Inside(const std::string& path, const std::string& name) {
    const std::string dir = sys_.RealPath(DirectoryOf(name).c_str());
    const std::string there = sys_.RealPath(DirectoryOf(path).c_str());
    if (dir.empty() || there.empty()) return false;
    return there == dir || there.rfind(dir == "/" ? dir : dir + "/", 0) == 0;
  }

  bool SameDirectory() {
    struct stat a, b;
    return target_.dir == name_.dir ||
           (sys_.Fstat(name_.dir, a) == 0 && sys_.Fstat(target_.dir, b) == 0 && SameFile(a, b));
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
        if (options_.check) return Changed();
        st_ = now;
      }
      if (!S_ISREG(now.st_mode)) {
        r_.message = "Not a regular file";
        return Fail(ENXIO, SaveTrouble::NotRegular);
      }
      flags_ = OwnFlagsOf(sys_, old_.Get());
    }
    if (flags_ & ImmutableFlag) return Fail(EPERM, SaveTrouble::FileImmutable);
    if (flags_ & AppendOnlyFlag) return Fail(EPERM, SaveTrouble::FileAppendOnly);
    if (sys_.AccessAt(target_.dir, target_.leaf.c_str(), W_OK) != 0) {
      int err = errno;
      if (err == EROFS) return Fail(err, SaveTrouble::DiskReadOnly);
      if (Refused(err)) return Fail(err, SaveTrouble::FileReadOnly);
      return Fail(err, TroubleOf(err));
    }
    if (options_.largest >= 0 && st_.st_size > options_.largest) {
      r_.message = "Larger than a file of its kind";
      return Fail(EFBIG, SaveTrouble::FileTooLarge);
    }
    if (old_.Open() && st_.st_size <= MaxInMemory) {
      int read = ReadWhole(sys_, old_.Get(), st_.st_size, oldBytes_);
      if (read == Moved && options_.check) return Changed();
      if (read > 0) return Fail(read, TroubleOf(read));
      haveOldBytes_ = read == 0;
    }
    return true;
  }

  // Is it the file that was expected? Its bytes too, where we may read them. A change time
  // moved alone (a link added or removed, a clean-up) with the bytes as they were is no change.
  bool IsExpected() {
    if (!options_.check) return true;
    FileIdentity found = r_.found, expected = options_.expected;
    const bool bytesKnown = haveOldBytes_ && options_.expectedBytes;
    if (bytesKnown && found.present && expected.present) found.changed = expected.changed;
    bool same = found == expected;
    if (same && bytesKnown)
      same = oldBytes_.size() == options_.expectedSize &&
             std::equal(oldBytes_.begin(), oldBytes_.end(), options_.expectedBytes);
    return same || Changed();
  }

  // Nothing moved since the look: a second writer that came meanwhile is not overwritten.
  bool LookAgain() {
    if (!options_.check) return true;
    struct stat now;
    int err = 0;
    if (sys_.FstatAt(target_.dir, target_.leaf.c_str(), now, AT_SYMLINK_NOFOLLOW) != 0)
      err = errno != ENOENT ? errno : r_.found.present ? Moved : 0;
    else if (!r_.found.present || !SameState(now, st_))
      err = Moved;
    if (err == Moved) return Changed();
    return err == 0 || Fail(err, TroubleOf(err));
  }

  // The file open at `fd` still holds what was inspected.
  bool Unchanged(int fd) {
    if (!options_.check) return true;
    struct stat now;
    if (sys_.Fstat(fd, now) != 0) return Fail(errno, TroubleOf(errno));
    if (!SameState(now, st_)) return Changed();
    if (!haveOldBytes_) return true;
    int held = Holds(sys_, fd, oldBytes_);
    if (held == Moved) return Changed();
    return held == 0 || Fail(held, TroubleOf(held));
  }

  // The backup beside the name saved, in its spelling or in that of one already there.
  void PlanBackup() {
    backup_ = BackupName(name_.leaf);
    if (const DirEntry* e = FindEntry(entries_, backup_)) backup_ = e->name;
    backupPath_ = Joined(DirectoryOf(name_.path), backup_);
    wantBackup_ = exists_ && (options_.freshBackup || !backedUp_.count(name_.path));
    // A save named like its own backup (X.BAK), or a link that leads to the backup's name:
    // that file is the save.
    backupIsTarget_ = SameDirectory() && target_.leaf == backup_;
    if (wantBackup_ && backupIsTarget_) {
      r_.backupMissed = true;
      r_.notes.push_back("Cannot keep the backup " + backupPath_ + ": it is the saved file itself");
    }
  }

  void MissBackup(int err) {
    r_.backupMissed = true;
    r_.notes.push_back(Note("Cannot keep the backup", backupPath_, err));
  }

  // The old file under a name of ours beside the name saved, before anything replaces it: a
  // second link where the old file stays a file of its own (the rename way), else a copy. It
  // becomes the backup once the save is done, or goes. False when the save must stop: the
  // second link is not the file inspected, or a backup that must be made cannot be.
  bool KeepOld(bool mayLink) {
    if (!exists_ || backupIsTarget_) return true;
    if (mayLink && !isLink_) {
      // Our shared lock on the old file tells other editors' clean-up that the name is in use.
      if (old_.Open()) Retrying([&] { return sys_.Flock(old_.Get(), LOCK_SH | LOCK_NB); });
      for (int attempt = 0; attempt < 3 && keep_.empty(); ++attempt) {
        std::string temp = temporaries_.NewName(backup_, true);
        if (sys_.LinkAt(target_.dir, target_.leaf.c_str(), name_.dir, temp.c_str()) != 0) {
          if (errno == EEXIST) continue;
          break; // a file system without links gets a copy
        }
        struct stat linked;
        if (sys_.FstatAt(name_.dir, temp.c_str(), linked, AT_SYMLINK_NOFOLLOW) != 0) {
          int err = errno;
          sys_.UnlinkAt(name_.dir, temp.c_str());
          return Fail(err, TroubleOf(err));
        }
        if (SameFile(linked, st_)) {
          keep_ = temp;
          break;
        }
        // Another file took the name since the look: never written over, never copied instead.
        sys_.UnlinkAt(name_.dir, temp.c_str());
        if (options_.check) return Changed();
        break;
      }
      if (!keep_.empty()) return true;
    }
    if (!haveOldBytes_) return NoKeeper(old_.Open() ? EFBIG : EACCES);
    int fd = temporaries_.Create(sys_, name_.dir, backup_, 0600, keep_, true);
    if (fd < 0) {
      keep_.clear(); // none was made under that name
      return NoKeeper(errno);
    }
    keepFd_.Reset(fd);
    int err = WriteAll(sys_, fd, oldBytes_.data(), oldBytes_.size(), false);
    if (err == 0) NarrowCopy(fd);
    if (err == 0 && Retrying([&] { return sys_.Fsync(fd); }) != 0) err = errno;
    if (err == 0) return true;
    DropKept();
    return NoKeeper(err);
  }

  // Without the old file's name of ours: a backup that is due is missed (and a YES's stops
  // the save); a save whose backup this run made already goes on.
  bool NoKeeper(int err) {
    if (!wantBackup_) return true;
    MissBackup(err);
    return Required();
  }

  // A copy gets the file's group where it can; its mode is the file's, without the group's
  // bits where the group is another (a directory's set-group-id gives its own).
  void NarrowCopy(int fd) {
    struct stat copy;
    if (sys_.Fstat(fd, copy) != 0) return;
    if (copy.st_gid != st_.st_gid) sys_.Fchown(fd, static_cast<uid_t>(-1), st_.st_gid);
    if (copy.st_uid != st_.st_uid && geteuid() == 0) sys_.Fchown(fd, st_.st_uid, st_.st_gid);
    if (sys_.Fstat(fd, copy) != 0) return;
    mode_t mode = st_.st_mode & 0666;
    if (copy.st_gid != st_.st_gid) mode &= ~static_cast<mode_t>(0070);
    sys_.Fchmod(fd, mode);
  }

  // After a YES to writing over another writer's file, that file is kept first: without its
  // backup nothing is written.
  bool Required() {
    if (!options_.freshBackup || !wantBackup_) return true;
    r_.message = "Cannot keep the backup";
    return Fail(EIO, SaveTrouble::BackupFailed);
  }

  void DropKept() {
    keepFd_.Reset();
    if (!keep_.empty()) sys_.UnlinkAt(name_.dir, keep_.c_str());
    keep_.clear();
  }

  // The kept old file in the old backup's place; false when it could not be.
  bool PlaceBackup() {
    if (keep_.empty()) return !r_.backupMissed;
    if (sys_.RenameAt(name_.dir, keep_.c_str(), name_.dir, backup_.c_str()) != 0) {
      MissBackup(errno);
      return false;
    }
    keepFd_.Reset();
    keep_.clear();
    return true;
  }

  // The save is done: the kept old file becomes the backup, when one is due, or goes; then
  // the directories are flushed (some file systems refuse; the new file is in place by then).
  // False when the backup a YES needs could not be placed: the caller undoes the save.
  bool Finish() {
    if (wantBackup_ && !backupIsTarget_) {
      if (!PlaceBackup()) {
        if (options_.freshBackup) return false;
        DropKept();
      }
    } else {
      DropKept();
    }
    Retrying([&] { return sys_.Fsync(target_.dir); });
    if (target_.dir != name_.dir) Retrying([&] { return sys_.Fsync(name_.dir); });
    if (wantBackup_ && !r_.backupMissed) backedUp_.insert(name_.path);
    return true;
  }

  // Whether the file must be written in place: a new file could not be the same file.
  bool InPlace() const {
    const uid_t me = geteuid();
    return exists_ &&
           (st_.st_nlink > 1 || (me != 0 && st_.st_uid != me) || !old_.Open() || flags_ != 0);
  }

  void GoInPlace(const char* why, int err) {
    r_.notes.push_back("Writing " + r_.path + " in place: " + why + " (" + std::strerror(err) +
                       ")");
  }

  // The normal way: a temporary file with the old one's metadata, put in its place in one
  // step; or, where that way is closed, the file is written in place after all.
  enum class Next { Done, FallBackInPlace };
  // The save is over, with its result said.
  static Next Finished(bool) { return Next::Done; }
  Next ViaTemporary() {
    std::string temp;
    const uid_t me = geteuid();
    Descriptor fd(
        sys_, temporaries_.Create(sys_, target_.dir, target_.leaf, exists_ ? 0600 : 0666, temp));
    int err = fd.Open() ? 0 : errno;
    const bool created = fd.Open();
    bool fallBack = exists_ && (Refused(err) || err == ENAMETOOLONG);
    if (err == 0 && exists_) {
      // The new file gets what the old one had; where it cannot, the old one is written.
      if ((st_.st_uid != me || st_.st_gid != getegid()) &&
          sys_.Fchown(fd.Get(), st_.st_uid, st_.st_gid) != 0) {
        GoInPlace("a new file there cannot take its owner and group", errno);
        fallBack = true;
      } else if (sys_.Fchmod(fd.Get(), st_.st_mode & 07777) != 0) {
        // After the owner: changing it clears set-id bits. A file system that keeps no modes
        // (FAT through FUSE) refuses.
        err = errno;
        if (Unsupported(err) || err == EPERM) {
          GoInPlace("a new file there cannot take its mode", err);
          fallBack = true;
          err = 0;
        }
      } else if (int xattrs = CopyExtendedAttributes(sys_, old_.Get(), fd.Get())) {
        GoInPlace("a new file there cannot take its extended attributes (ACLs among them)", xattrs);
        fallBack = true;
      } else if (OwnFlagsOf(sys_, fd.Get()) != 0) {
        fallBack = true;
      }
    }
    if (err == 0 && !fallBack) err = WriteAll(sys_, fd.Get(), data_, size_, false);
    if (err == 0 && !fallBack && Retrying([&] { return sys_.Fsync(fd.Get()); }) != 0) err = errno;
    bool tempHoldsOld = false;
    auto abandon = [&] {
      fd.Reset();
      if (!tempHoldsOld) sys_.UnlinkAt(target_.dir, temp.c_str());
    };
    if (err != 0 || fallBack) {
      if (fd.Open()) abandon();
      if (fallBack) return Next::FallBackInPlace;
      // No temporary beside it: the directory refuses new files.
      return Finished(created ? Fail(err, TroubleOf(err)) : FailInDirectory(err));
    }
    if (!LookAgain() || !KeepOld(true)) {
      DropKept();
      abandon();
      return Finished(false);
    }
    // The step itself. The file that comes out must be the one inspected; a second writer's
    // that came between is put back.
    bool exchanged = false, placed = false;
    if (!options_.noExchange) {
      const unsigned how = exists_ ? RenameExchange : RenameNoReplace;
      if (sys_.RenameAt2(target_.dir, temp.c_str(), target_.dir, target_.leaf.c_str(), how) == 0) {
        placed = true;
        exchanged = tempHoldsOld = exists_;
      } else if (!exists_ && errno == EEXIST) {
        // A file came where there was none.
        DropKept();
        abandon();
        return Finished(options_.check ? Changed() : Fail(EEXIST, SaveTrouble::Other));
      } else if (!Unsupported(errno) && errno != ENOENT) {
        err = errno;
        DropKept();
        abandon();
        return Finished(FailInDirectory(err));
      }
    }
    const int out = exchanged ? CameOut(temp) : 0;
    if (out != 0 && out != Moved) {
      // What came out cannot be looked at: the save stands, and what it replaced becomes the
      // backup, so that it stays in sight whatever it was.
      r_.notes.push_back(Note("Cannot look at what the save replaced in", r_.path, out));
      wantBackup_ = true;
    } else if (out != 0) {
      if (sys_.RenameAt2(target_.dir, temp.c_str(), target_.dir, target_.leaf.c_str(),
                         RenameExchange) != 0) {
        // Ours stays in its place; what came out becomes the backup, so that it stays in
        // sight, or stays under our name of old bytes for the clean-up to place.
        r_.notes.push_back(Note("Cannot put back what another program wrote to", r_.path, errno));
        fd.Reset();
        if (sys_.RenameAt(target_.dir, temp.c_str(), name_.dir, backup_.c_str()) == 0) {
          r_.oldBytesAt = backupPath_;
          DropKept();
        } else if (!keep_.empty()) {
          r_.oldBytesAt = Joined(DirectoryOf(name_.path), keep_);
          keep_.clear();
          keepFd_.Reset();
        }
        return Finished(Changed());
      }
      tempHoldsOld = false;
      DropKept();
      abandon();
      return Finished(Changed());
    }
    if (!placed) {
      // The closest a host without the exchange comes: the last look, then the rename.
      if (!LookAgain()) {
        DropKept();
        abandon();
        return Finished(false);
      }
      if (sys_.RenameAt(target_.dir, temp.c_str(), target_.dir, target_.leaf.c_str()) != 0) {
        err = errno;
        DropKept();
        abandon();
        return Finished(FailInDirectory(err));
      }
    }
    r_.way = SaveWay::Renamed;
    // What was written, after the rename, which moves the change time. A host whose fstat
    // looks the file up by the name it was opened under (the web's) is asked by the new name.
    struct stat now;
    if (sys_.Fstat(fd.Get(), now) == 0 ||
        sys_.FstatAt(target_.dir, target_.leaf.c_str(), now, AT_SYMLINK_NOFOLLOW) == 0)
      r_.written = FileIdentity::Of(now);
    if (int closed = fd.Close()) r_.notes.push_back(Note("Closing", r_.path, closed));
    if (!Finish()) {
      // A YES without its backup: the old file goes back.
      const bool back = exchanged ? sys_.RenameAt2(target_.dir, temp.c_str(), target_.dir,
                                                   target_.leaf.c_str(), RenameExchange) == 0
                                  : sys_.RenameAt(name_.dir, keep_.c_str(), target_.dir,
                                                  target_.leaf.c_str()) == 0;
      if (back) {
        if (!exchanged) keep_.clear();
        DropKept();
        if (exchanged) sys_.UnlinkAt(target_.dir, temp.c_str());
        r_.way = SaveWay::None;
        r_.message = "Cannot keep the backup";
        return Finished(Fail(EIO, SaveTrouble::BackupFailed));
      }
      // Saved, and the old bytes stay under our name beside it, for the clean-up to place.
      r_.oldBytesAt = Joined(DirectoryOf(name_.path), keep_);
      keep_.clear();
      keepFd_.Reset();
    }
    // The old file's own name of ours goes last: its bytes are in the backup, or not wanted.
    if (exchanged && tempHoldsOld) sys_.UnlinkAt(target_.dir, temp.c_str());
    return Finished(false);
  }

  // Whether the file the exchange took out is the one inspected, as it was: 0, Moved or the
  // errno that stops the look.
  int CameOut(const std::string& temp) {
    if (!options_.check) return 0;
    struct stat out;
    if (sys_.FstatAt(target_.dir, temp.c_str(), out, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISREG(out.st_mode) || !SameState(out, st_)) return Moved;
    return !haveOldBytes_ || !old_.Open() ? 0 : Holds(sys_, old_.Get(), oldBytes_);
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
        Fail(err, Refused(err) ? SaveTrouble::FileReadOnly : TroubleOf(err));
      return;
    }
    struct stat now;
    if (sys_.Fstat(fd.Get(), now) != 0) return (void)Fail(errno, TroubleOf(errno));
    if (!S_ISREG(now.st_mode)) {
      r_.message = "Not a regular file";
      return (void)Fail(ENXIO, SaveTrouble::NotRegular);
    }
    if (!SameFile(now, st_) || (options_.check && FileIdentity::Of(now) != r_.found))
      return (void)Changed();
    if (!haveOldBytes_) {
      if (now.st_size > MaxInMemory) {
        r_.message = "Larger than a file of its kind";
        return (void)Fail(EFBIG, SaveTrouble::FileTooLarge);
      }
      int read = ReadWhole(sys_, fd.Get(), now.st_size, oldBytes_);
      if (read == Moved) return (void)Changed();
      if (read != 0) return (void)Fail(read, TroubleOf(read));
      haveOldBytes_ = true;
    }
    if (!KeepOld(false)) return;
    // The same rule as the exchange's: the bytes written over are the ones inspected, and the
    // name still leads to this file.
    // 0, Moved, or the errno of the look.
    auto stillHere = [&] {
      struct stat named;
      if (!options_.check) return 0;
      if (sys_.FstatAt(target_.dir, target_.leaf.c_str(), named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Moved : errno;
      return SameFile(named, now) ? 0 : Moved;
    };
    if (!Unchanged(fd.Get())) return DropKept();
    if (int here = stillHere()) {
      DropKept();
      return (void)(here == Moved ? Changed() : Fail(here, TroubleOf(here)));
    }
    int err = WriteAll(sys_, fd.Get(), data_, size_, true);
    if (err == 0 && size_ < oldBytes_.size() &&
        sys_.Ftruncate(fd.Get(), static_cast<off_t>(size_)) != 0)
      err = errno;
    if (err == 0 && Retrying([&] { return sys_.Fsync(fd.Get()); }) != 0) err = errno;
    if (err == 0) err = stillHere();
    // A program that wrote into it meanwhile, which nothing can lock out: it is changed.
    if (err == 0 && options_.check) {
      std::vector<uint8_t> ours(data_, data_ + size_);
      if (sys_.Fstat(fd.Get(), now) == 0 && now.st_size == static_cast<off_t>(size_) &&
          Holds(sys_, fd.Get(), ours) == Moved) {
        DropKept();
        return (void)Changed();
      }
    }
    if (err != 0) {
      if (!PutBack(fd.Get())) {
        // The file holds neither: its old bytes are in the backup, in their place.
        r_.damaged = true;
        if (!keep_.empty()) {
          const std::string kept = Joined(DirectoryOf(name_.path), keep_);
          r_.oldBytesAt = PlaceBackup() ? backupPath_ : kept;
          keep_.clear();
          keepFd_.Reset();
        }
      }
      DropKept();
      if (err == Moved) return (void)Changed();
      Fail(err, TroubleOf(err));
      return;
    }
    r_.way = SaveWay::InPlace;
    if (sys_.Fstat(fd.Get(), now) == 0) r_.written = FileIdentity::Of(now);
    // Flushed already: a close that complains cannot take the bytes back.
    if (int closed = fd.Close()) r_.notes.push_back(Note("Closing", r_.path, closed));
    if (!Finish()) {
      // A YES without its backup: the old bytes go back.
      DropKept();
      r_.way = SaveWay::None;
      r_.message = "Cannot keep the backup";
      Fail(EIO, SaveTrouble::BackupFailed);
    }
  }

  // The old bytes written back after a failed write in place; false when that failed too.
  bool PutBack(int fd) {
    int undo = WriteAll(sys_, fd, oldBytes_.data(), oldBytes_.size(), true);
    if (undo == 0 && sys_.Ftruncate(fd, static_cast<off_t>(oldBytes_.size())) != 0) undo = errno;
    if (undo == 0 && Retrying([&] { return sys_.Fsync(fd); }) != 0) undo = errno;
    if (undo != 0) r_.notes.push_back(Note("Cannot put the old bytes back into", r_.path, undo));
    return undo == 0;
  }

  SysCalls& sys_;
  Temporaries& temporaries_;
  std::set<std::string>& backedUp_;
  const ReplaceOptions& options_;
  const uint8_t* data_;
  size_t size_;
  SaveResult r_;

  Descriptor gameDir_, targetDir_, old_, keepFd_;
  std::vector<DirEntry> entries_;
  Place name_, target_;
  struct stat st_ {};
  bool exists_ = false, isLink_ = false;
  unsigned flags_ = 0;
  std::vector<uint8_t> oldBytes_;
  bool haveOldBytes_ = false;
  std::string backup_, backupPath_, keep_;
  bool wantBackup_ = false, backupIsTarget_ = false;
};

} // namespace

SaveResult SafeSaver::Replace(SysCalls& sys, const std::string& written,
                              const std::function<std::string()>& resolve, const uint8_t* data,
                              size_t size, const ReplaceOptions& options) {
  return Replacement(sys, temporaries_, backedUp_, options, data, size).Run(written, resolve);
}
