#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sys_calls.h"

// A test double of the file layer's system calls: the real calls, except that the Nth call
// (counted from 1 since the last Arm, over all calls or only those of one name) fails with a
// chosen errno, or, for a short write, writes only half of what it was given. With Stop, the
// Nth call and every later one (of that name, when one is given) fail, as when the disk is
// full or goes away, or the process is killed there.
//
//   FailingSysCalls calls;
//   platform.UseSysCalls(calls);
//   calls.Arm(3, ENOSPC);                        // the third call from now fails: ENOSPC
//   calls.Arm(1, ENOSPC, Fault::Once, "write");  // the first write fails
//   calls.Arm(5, 0, Fault::Short);               // the fifth call, if it writes, writes half
//   calls.Arm(4, EIO, Fault::Stop);              // the fourth and all later calls fail
//   calls.Arm(1, ENOSPC, Fault::Stop, "write");  // every write fails
//   calls.Arm(0, 0);                             // counts only: Count() and Log()
//
// Names are those of the SysCalls functions in lower case, without "At": "open", "openat",
// "read", "write", "pread", "pwrite", "fstat", "stat", "lstat", "fstatat", "fsync", "ftruncate",
// "fchmod", "fchown", "rename", "rename2", "link", "unlink", "readlink", "getdents", "access",
// "realpath", "mkdir", "flock", "listxattrs", "getxattr", "setxattr", "removexattr", "getflags",
// "close".
class FailingSysCalls : public SysCalls {
public:
  enum class Fault { Once, Stop, Short };

  void Arm(int n, int error, Fault fault = Fault::Once, const char* only = nullptr);
  // Calls since the last Arm, and their names in order.
  int Count() const { return count_; }
  const std::vector<std::string>& Log() const { return log_; }
  // True once the armed call has come (and failed or written short).
  bool Fired() const { return fired_; }
  // A disk that fills: writes take `bytes` more in all (the last of them in part), then fail
  // with ENOSPC. Independent of Arm; negative: no limit.
  void FillAfter(long long bytes) { room_ = bytes; }
  // `action` runs just before call number `n` (counted from 1 since the last Arm, over all
  // calls): a second writer between two calls of ours.
  void ActBefore(int n, std::function<void()> action) { actions_[n].push_back(std::move(action)); }
  // As a file system that cannot exchange two names: RenameAt2 fails with EINVAL.
  void WithoutExchange() { noExchange_ = true; }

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

private:
  // Counts the call; true (with errno set) when it must fail.
  bool Fails(const char* name);
  // True when this call is the armed short write.
  bool ShortNow();
  // How much of `count` the disk takes now; -1 (errno ENOSPC) when nothing.
  ssize_t Room(size_t count);

  HostSysCalls host_;
  int n_ = 0, error_ = 0, count_ = 0, counted_ = 0;
  std::string only_;
  Fault fault_ = Fault::Once;
  bool fired_ = false;
  long long room_ = -1;
  bool noExchange_ = false;
  std::map<int, std::vector<std::function<void()>>> actions_;
  std::vector<std::string> log_;
};
