#pragma once

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Every system call the file layer makes, one function each, with the host's conventions:
// -1 (an empty string for RealPath) and errno on failure. The layer makes no other call on the
// file system, so a test (or a fuzzer) can put a double in place of HostSysCalls and fail any
// one of them: see FailingSysCalls.
class SysCalls {
public:
  virtual ~SysCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual ssize_t Read(int fd, void* buffer, size_t count) = 0;
  virtual ssize_t Write(int fd, const void* buffer, size_t count) = 0;
  virtual ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int Fstat(int fd, struct stat& st) = 0;
  virtual int Stat(const char* path, struct stat& st) = 0;
  virtual int Lstat(const char* path, struct stat& st) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Ftruncate(int fd, off_t size) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Link(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
  virtual int Mkdir(const char* path, mode_t mode) = 0;
  // getdents64: directory entries of the directory open at `fd`, 0 at the end.
  virtual ssize_t GetDents(int fd, void* buffer, size_t count) = 0;
  // faccessat with the effective ids.
  virtual int Access(const char* path, int mode) = 0;
  // The path with every link, "." and ".." resolved.
  virtual std::string RealPath(const char* path) = 0;
};

// The calls as the kernel answers them.
class HostSysCalls : public SysCalls {
public:
  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Read(int fd, void* buffer, size_t count) override;
  ssize_t Write(int fd, const void* buffer, size_t count) override;
  ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override;
  int Fstat(int fd, struct stat& st) override;
  int Stat(const char* path, struct stat& st) override;
  int Lstat(const char* path, struct stat& st) override;
  int Fsync(int fd) override;
  int Ftruncate(int fd, off_t size) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fchown(int fd, uid_t uid, gid_t gid) override;
  int Rename(const char* from, const char* to) override;
  int Link(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Mkdir(const char* path, mode_t mode) override;
  ssize_t GetDents(int fd, void* buffer, size_t count) override;
  int Access(const char* path, int mode) override;
  std::string RealPath(const char* path) override;
};

// `call` again for as long as a signal interrupts it.
template <typename Call> auto Retrying(Call call) {
  decltype(call()) result;
  do result = call();
  while (result < 0 && errno == EINTR);
  return result;
}
