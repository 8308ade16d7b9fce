/*
 * Puts a counting and logging gate in front of the real system calls so that a test can make a
 * chosen one go wrong. Every override passes through Fails first and, except in Close, reaches the
 * host's call only when that returns false. Write and PWrite then ask ShortNow and Room how many
 * bytes may go through. Arm starts a new count but leaves the byte budget and the exchange switch
 * as they were.
 */
#include "failing_sys_calls.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// Actions given to ActBefore stay registered, so one set for call 3 runs at the third call after
// this Arm and again after the next.
void FailingSysCalls::Arm(int n, int error, Fault fault, const char* only) {
  n_ = n;
  only_ = only ? only : "";
  counted_ = 0;
  error_ = error;
  fault_ = fault;
  count_ = 0;
  fired_ = false;
  log_.clear();
}

bool FailingSysCalls::Fails(const char* name) {
  // count_ numbers all calls and drives the actions; counted_ numbers those matching only_ and
  // drives the fault. After Arm(2, EIO, Fault::Once, "write"), the calls open, write, fstat, write
  // bring count_ to 4 and counted_ to 2, so the last one fails.
  ++count_;
  log_.emplace_back(name);
  if (auto a = actions_.find(count_); a != actions_.end()) {
    // An action may make system calls of its own, so errno is put back afterwards.
    const int saved = errno;
    for (const auto& action : a->second) action();
    errno = saved;
  }
  bool counted = only_.empty() || only_ == name;
  if (counted) ++counted_;
  // Without the n_ <= 0 test, a count-only Arm with Fault::Stop would fail every call, since
  // counted_ is already above 0. A short write is left to ShortNow.
  if (!counted || n_ <= 0 || fault_ == Fault::Short) return false;
  bool fails = counted_ == n_ || (fault_ == Fault::Stop && counted_ > n_);
  if (fails) {
    fired_ = true;
    errno = error_;
  }
  return fails;
}

bool FailingSysCalls::ShortNow() {
  // Relies on Fails having just counted this call, so it must be asked after it.
  if (fault_ != Fault::Short || counted_ != n_) return false;
  fired_ = true;
  return true;
}

int FailingSysCalls::Open(const char* path, int flags, mode_t mode) {
  return Fails("open") ? -1 : host_.Open(path, flags, mode);
}
int FailingSysCalls::OpenAt(int dir, const char* name, int flags, mode_t mode) {
  return Fails("openat") ? -1 : host_.OpenAt(dir, name, flags, mode);
}
int FailingSysCalls::Close(int fd) {
  // A failed close still releases the descriptor, as the kernel's does.
  if (Fails("close")) {
    // The real close may change errno, and the caller must see the armed one.
    int error = errno;
    host_.Close(fd);
    errno = error;
    return -1;
  }
  return host_.Close(fd);
}
ssize_t FailingSysCalls::Read(int fd, void* buffer, size_t count) {
  return Fails("read") ? -1 : host_.Read(fd, buffer, count);
}
ssize_t FailingSysCalls::Room(size_t count) {
  if (room_ < 0) return static_cast<ssize_t>(count);
  // An empty write still passes on a full disk. With 10 bytes left, a write of 8 takes 8, the next
  // of 8 takes 2, and the one after fails.
  if (room_ == 0 && count > 0) {
    fired_ = true;
    errno = ENOSPC;
    return -1;
  }
  const size_t taken = std::min(count, static_cast<size_t>(room_));
  room_ -= static_cast<long long>(taken);
  if (taken < count) fired_ = true;
  return static_cast<ssize_t>(taken);
}
ssize_t FailingSysCalls::Write(int fd, const void* buffer, size_t count) {
  if (Fails("write")) return -1;
  // Halving comes before the budget: a short write of 100 asks for 50, and with 30 left only 30 go
  // out. A single byte is not halved, as that would give 0.
  ssize_t room = Room(ShortNow() && count > 1 ? count / 2 : count);
  return room < 0 ? -1 : host_.Write(fd, buffer, static_cast<size_t>(room));
}
ssize_t FailingSysCalls::PRead(int fd, void* buffer, size_t count, off_t offset) {
  return Fails("pread") ? -1 : host_.PRead(fd, buffer, count, offset);
}
ssize_t FailingSysCalls::PWrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (Fails("pwrite")) return -1;
  ssize_t room = Room(ShortNow() && count > 1 ? count / 2 : count);
  return room < 0 ? -1 : host_.PWrite(fd, buffer, static_cast<size_t>(room), offset);
}
int FailingSysCalls::Fstat(int fd, struct stat& st) {
  return Fails("fstat") ? -1 : host_.Fstat(fd, st);
}
int FailingSysCalls::Stat(const char* path, struct stat& st) {
  return Fails("stat") ? -1 : host_.Stat(path, st);
}
int FailingSysCalls::Lstat(const char* path, struct stat& st) {
  return Fails("lstat") ? -1 : host_.Lstat(path, st);
}
int FailingSysCalls::FstatAt(int dir, const char* name, struct stat& st, int flags) {
  return Fails("fstatat") ? -1 : host_.FstatAt(dir, name, st, flags);
}
int FailingSysCalls::Fsync(int fd) { return Fails("fsync") ? -1 : host_.Fsync(fd); }
int FailingSysCalls::Ftruncate(int fd, off_t size) {
  return Fails("ftruncate") ? -1 : host_.Ftruncate(fd, size);
}
int FailingSysCalls::Fchmod(int fd, mode_t mode) {
  return Fails("fchmod") ? -1 : host_.Fchmod(fd, mode);
}
int FailingSysCalls::Fchown(int fd, uid_t uid, gid_t gid) {
  return Fails("fchown") ? -1 : host_.Fchown(fd, uid, gid);
}
int FailingSysCalls::RenameAt(int fromDir, const char* from, int toDir, const char* to) {
  return Fails("rename") ? -1 : host_.RenameAt(fromDir, from, toDir, to);
}
int FailingSysCalls::RenameAt2(int fromDir, const char* from, int toDir, const char* to,
                               unsigned flags) {
  if (Fails("rename2")) return -1;
  // Tested after Fails, so the call is still counted and logged, and an armed errno wins over
  // EINVAL.
  if (noExchange_) {
    errno = EINVAL;
    return -1;
  }
  return host_.RenameAt2(fromDir, from, toDir, to, flags);
}
int FailingSysCalls::LinkAt(int fromDir, const char* from, int toDir, const char* to) {
  return Fails("link") ? -1 : host_.LinkAt(fromDir, from, toDir, to);
}
int FailingSysCalls::UnlinkAt(int dir, const char* name) {
  return Fails("unlink") ? -1 : host_.UnlinkAt(dir, name);
}
std::string FailingSysCalls::ReadLinkAt(int dir, const char* name) {
  // Failure is an empty string with errno set.
  return Fails("readlink") ? std::string() : host_.ReadLinkAt(dir, name);
}
int FailingSysCalls::Mkdir(const char* path, mode_t mode) {
  return Fails("mkdir") ? -1 : host_.Mkdir(path, mode);
}
ssize_t FailingSysCalls::GetDents(int fd, void* buffer, size_t count) {
  return Fails("getdents") ? -1 : host_.GetDents(fd, buffer, count);
}
int FailingSysCalls::AccessAt(int dir, const char* name, int mode) {
  return Fails("access") ? -1 : host_.AccessAt(dir, name, mode);
}
std::string FailingSysCalls::RealPath(const char* path) {
  return Fails("realpath") ? std::string() : host_.RealPath(path);
}
int FailingSysCalls::Flock(int fd, int operation) {
  return Fails("flock") ? -1 : host_.Flock(fd, operation);
}
ssize_t FailingSysCalls::ListXattrs(int fd, char* names, size_t size) {
  return Fails("listxattrs") ? -1 : host_.ListXattrs(fd, names, size);
}
ssize_t FailingSysCalls::GetXattr(int fd, const char* name, void* value, size_t size) {
  return Fails("getxattr") ? -1 : host_.GetXattr(fd, name, value, size);
}
int FailingSysCalls::SetXattr(int fd, const char* name, const void* value, size_t size) {
  return Fails("setxattr") ? -1 : host_.SetXattr(fd, name, value, size);
}
int FailingSysCalls::RemoveXattr(int fd, const char* name) {
  return Fails("removexattr") ? -1 : host_.RemoveXattr(fd, name);
}
int FailingSysCalls::GetFlags(int fd, unsigned& flags) {
  return Fails("getflags") ? -1 : host_.GetFlags(fd, flags);
}
