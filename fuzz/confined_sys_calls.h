#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files/sys_calls.h"

// The file layer's system calls with every change outside one directory refused. PATH can
// name any directory of the machine, and a whole run must never write there: an open that
// could write, a rename, a link, an unlink or a mkdir outside `root` fails with EACCES and is
// recorded as an escape, unless it aims at the game directory the editor shows (`gameDirectory`, in
// the host's form), where the user sent it. Everything else goes to `inner`.
class ConfinedSysCalls : public SysCalls {
public:
  ConfinedSysCalls(SysCalls& inner, std::string root, std::function<std::string()> gameDirectory);

  // Each as "call path".
  const std::vector<std::string>& Escapes() const { return escapes_; }

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override { return inner_.Close(fd); }
  ssize_t Read(int fd, void* buffer, size_t count) override {
    return inner_.Read(fd, buffer, count);
  }
  ssize_t Write(int fd, const void* buffer, size_t count) override {
    return inner_.Write(fd, buffer, count);
  }
  ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset) override {
    return inner_.PWrite(fd, buffer, count, offset);
  }
  int Fstat(int fd, struct stat& st) override { return inner_.Fstat(fd, st); }
  int Stat(const char* path, struct stat& st) override { return inner_.Stat(path, st); }
  int Lstat(const char* path, struct stat& st) override { return inner_.Lstat(path, st); }
  int Fsync(int fd) override { return inner_.Fsync(fd); }
  int Ftruncate(int fd, off_t size) override { return inner_.Ftruncate(fd, size); }
  int Fchmod(int fd, mode_t mode) override { return inner_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t uid, gid_t gid) override { return inner_.Fchown(fd, uid, gid); }
  int Rename(const char* from, const char* to) override;
  int Link(const char* from, const char* to) override;
  int Unlink(const char* path) override;
  int Mkdir(const char* path, mode_t mode) override;
  ssize_t GetDents(int fd, void* buffer, size_t count) override {
    return inner_.GetDents(fd, buffer, count);
  }
  int Access(const char* path, int mode) override { return inner_.Access(path, mode); }
  std::string RealPath(const char* path) override { return inner_.RealPath(path); }

private:
  // True (with errno set) when a change of `path` must be refused.
  bool Refused(const char* call, const char* path);

  SysCalls& inner_;
  std::string root_; // ends in '/'
  std::function<std::string()> gameDirectory_;
  std::vector<std::string> escapes_;
};
