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
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override;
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
  int FstatAt(int dir, const char* name, struct stat& st, int flags) override {
    return inner_.FstatAt(dir, name, st, flags);
  }
  int Fsync(int fd) override { return inner_.Fsync(fd); }
  int Ftruncate(int fd, off_t size) override { return inner_.Ftruncate(fd, size); }
  int Fchmod(int fd, mode_t mode) override { return inner_.Fchmod(fd, mode); }
  int Fchown(int fd, uid_t uid, gid_t gid) override { return inner_.Fchown(fd, uid, gid); }
  int RenameAt(int fromDir, const char* from, int toDir, const char* to) override;
  int LinkAt(int fromDir, const char* from, int toDir, const char* to) override;
  int UnlinkAt(int dir, const char* name) override;
  std::string ReadLinkAt(int dir, const char* name) override {
    return inner_.ReadLinkAt(dir, name);
  }
  int Mkdir(const char* path, mode_t mode) override;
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
  int SetXattr(int fd, const char* name, const void* value, size_t size) override;
  int RemoveXattr(int fd, const char* name) override;
  int GetFlags(int fd, unsigned& flags) override { return inner_.GetFlags(fd, flags); }

private:
  // True (with errno set) when a change of `path` must be refused.
  bool Refused(const char* call, const std::string& path);
  // The path of `name` in the directory open at `dir` (or of the file open at `dir` itself,
  // with no name).
  static std::string PathAt(int dir, const char* name);

  SysCalls& inner_;
  std::string root_; // ends in '/'
  std::function<std::string()> gameDirectory_;
  std::vector<std::string> escapes_;
};
