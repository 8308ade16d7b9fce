#pragma once

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "../posix_signals.h"

// Every system call the file layer makes, one function each, with the host's conventions:
// -1 (an empty string for RealPath and ReadLinkAt) and errno on failure. The layer makes no
// other call on the file system, so a test (or a fuzzer) can put a double in place of
// HostSysCalls and fail any one of them: see FailingSysCalls. The *At calls take a directory
// descriptor and a name in it, so that no path grows beyond what the host can name.
class SysCalls {
public:
  virtual ~SysCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int OpenAt(int dir, const char* name, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buffer, size_t count) = 0;
  virtual ssize_t Write(int fd, const void* buffer, size_t count) = 0;
  virtual ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int Fstat(int fd, struct stat& st) = 0;
  virtual int Stat(const char* path, struct stat& st) = 0;
  virtual int Lstat(const char* path, struct stat& st) = 0;
  // fstatat; `flags` may hold AT_SYMLINK_NOFOLLOW.
  virtual int FstatAt(int dir, const char* name, struct stat& st, int flags) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Ftruncate(int fd, off_t size) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int RenameAt(int fromDir, const char* from, int toDir, const char* to) = 0;
  // renameat2 with RenameExchange (the two names swap their files in one step) or
  // RenameNoReplace (fails with EEXIST when `to` is there). EINVAL or ENOSYS where the file
  // system or the host cannot.
  virtual int RenameAt2(int fromDir, const char* from, int toDir, const char* to,
                        unsigned flags) = 0;
  virtual int LinkAt(int fromDir, const char* from, int toDir, const char* to) = 0;
  virtual int UnlinkAt(int dir, const char* name) = 0;
  // The text of the link `name`.
  virtual std::string ReadLinkAt(int dir, const char* name) = 0;
  virtual int Mkdir(const char* path, mode_t mode) = 0;
  // getdents64: directory entries of the directory open at `fd`, 0 at the end.
  virtual ssize_t GetDents(int fd, void* buffer, size_t count) = 0;
  // faccessat with the effective ids; `dir` may be AT_FDCWD.
  virtual int AccessAt(int dir, const char* name, int mode) = 0;
  // The path with every link, "." and ".." resolved.
  virtual std::string RealPath(const char* path) = 0;
  // flock: an advisory lock that the kernel drops with the last descriptor.
  virtual int Flock(int fd, int operation) = 0;
  // Extended attributes (ACLs among them) of an open file: the names, NUL-separated, and
  // one value. With a size of 0 the calls give the size they need.
  virtual ssize_t ListXattrs(int fd, char* names, size_t size) = 0;
  virtual ssize_t GetXattr(int fd, const char* name, void* value, size_t size) = 0;
  virtual int SetXattr(int fd, const char* name, const void* value, size_t size) = 0;
  virtual int RemoveXattr(int fd, const char* name) = 0;
  // The file's attribute flags (FS_IOC_GETFLAGS: immutable, append-only, nodump ...).
  virtual int GetFlags(int fd, unsigned& flags) = 0;
};

// The calls as the kernel answers them. Where the host has no extended attributes or flags,
// they fail with ENOTSUP, as on a file system without them.
class HostSysCalls : public SysCalls {
public:
  int Open(const char* path, int flags, mode_t mode) override;
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Read(int fd, void* buffer, size_t count) override;
  ssize_t Write(int fd, const void* buffer, size_t count) override;
  ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override;
  ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override;
  int Fstat(int fd, struct stat& st) override;
  int Stat(const char* path, struct stat& st) override;
  int Lstat(const char* path, struct stat& st) override;
  int FstatAt(int dir, const char* name, struct stat& st, int flags) override;
  int Fsync(int fd) override;
  int Ftruncate(int fd, off_t size) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fchown(int fd, uid_t uid, gid_t gid) override;
  int RenameAt(int fromDir, const char* from, int toDir, const char* to) override;
  int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) override;
  int LinkAt(int fromDir, const char* from, int toDir, const char* to) override;
  int UnlinkAt(int dir, const char* name) override;
  std::string ReadLinkAt(int dir, const char* name) override;
  int Mkdir(const char* path, mode_t mode) override;
  ssize_t GetDents(int fd, void* buffer, size_t count) override;
  int AccessAt(int dir, const char* name, int mode) override;
  std::string RealPath(const char* path) override;
  int Flock(int fd, int operation) override;
  ssize_t ListXattrs(int fd, char* names, size_t size) override;
  ssize_t GetXattr(int fd, const char* name, void* value, size_t size) override;
  int SetXattr(int fd, const char* name, const void* value, size_t size) override;
  int RemoveXattr(int fd, const char* name) override;
  int GetFlags(int fd, unsigned& flags) override;
};

// The flags of RenameAt2, as the kernel numbers them.
constexpr unsigned RenameNoReplace = 1, RenameExchange = 2;

// Every call passed on to another SysCalls: a double derives from it and overrides only what
// it changes.
class ForwardingSysCalls : public SysCalls {
public:
  explicit ForwardingSysCalls(SysCalls& inner) : inner_(inner) {}

  int Open(const char* path, int flags, mode_t mode) override {
    return inner_.Open(path, flags, mode);
  }
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
    return inner_.OpenAt(dir, name, flags, mode);
  }
  int Close(int fd) override { return inner_.Close(fd); }
  ssize_t Read(int fd, void* buffer, size_t count) override {
    return inner_.Read(fd, buffer, count);
  }
  ssize_t Write(int fd, const void* buffer, size_t count) override {
    return inner_.Write(fd, buffer, count);
  }
  ssize_t PRead(int fd, void* buffer, size_t count, off_t offset) override {
    return inner_.PRead(fd, buffer, count, offset);
  }
  ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return inner_.PWrite(fd, buffer, count, offset);
  }
  int Fstat(int fd, struct stat& st) override { return inner_.Fstat(fd, st); }
  int Stat(const char* path, struct stat& st) override { return inner_.Stat(path, st); }
  int Lstat(const char* path, struct stat& st) override { return inner_.Lstat(path, st); }
  int FstatAt(int dir, const char* name, struct stat& st, int flags) override {
    return inner_.FstatAt(dir, name, st, flags);
  }
  int Fsync(int fd) override { return inner_.Fsync(fd); }
  int Ftruncate(int fd, off_t size) override { return inner_.Ftruncate(fd, size); }
  int Fchmod(int fd, mode_t mode) override { return inner_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t uid, gid_t gid) override { return inner_.Fchown(fd, uid, gid); }
  int RenameAt(int fromDir, const char* from, int toDir, const char* to) override {
    return inner_.RenameAt(fromDir, from, toDir, to);
  }
  int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) override {
    return inner_.RenameAt2(fromDir, from, toDir, to, flags);
  }
  int LinkAt(int fromDir, const char* from, int toDir, const char* to) override {
    return inner_.LinkAt(fromDir, from, toDir, to);
  }
  int UnlinkAt(int dir, const char* name) override { return inner_.UnlinkAt(dir, name); }
  std::string ReadLinkAt(int dir, const char* name) override {
    return inner_.ReadLinkAt(dir, name);
  }
  int Mkdir(const char* path, mode_t mode) override { return inner_.Mkdir(path, mode); }
  ssize_t GetDents(int fd, void* buffer, size_t count) override {
    return inner_.GetDents(fd, buffer, count);
  }
  int AccessAt(int dir, const char* name, int mode) override {
    return inner_.AccessAt(dir, name, mode);
  }
  std::string RealPath(const char* path) override { return inner_.RealPath(path); }
  int Flock(int fd, int operation) override { return inner_.Flock(fd, operation); }
  ssize_t ListXattrs(int fd, char* names, size_t size) override {
    return inner_.ListXattrs(fd, names, size);
  }
  ssize_t GetXattr(int fd, const char* name, void* value, size_t size) override {
    return inner_.GetXattr(fd, name, value, size);
  }
  int SetXattr(int fd, const char* name, const void* value, size_t size) override {
    return inner_.SetXattr(fd, name, value, size);
  }
  int RemoveXattr(int fd, const char* name) override { return inner_.RemoveXattr(fd, name); }
  int GetFlags(int fd, unsigned& flags) override { return inner_.GetFlags(fd, flags); }

protected:
  SysCalls& inner_;
};

// `call` again for as long as a signal interrupts it, but not once a stop signal (SIGINT,
// SIGTERM, SIGHUP) has come: then the call fails with EINTR, and the program ends at its next
// wait, however long the file system would have kept it.
template <typename Call> auto Retrying(Call call) {
  decltype(call()) result;
  do result = call();
  while (result < 0 && errno == EINTR && PosixSignals::StopSignal() == 0);
  return result;
}

// True when `err` says that the file system or the host lacks a feature (extended
// attributes, flags, locks, links), not that the call went wrong.
inline bool Unsupported(int err) {
  return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS || err == ENOTTY || err == EINVAL ||
         err == ENOLCK;
}
