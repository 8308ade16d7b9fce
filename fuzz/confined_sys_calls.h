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
class ConfinedSysCalls : public ForwardingSysCalls {
public:
  ConfinedSysCalls(SysCalls& inner, std::string root, std::function<std::string()> gameDirectory);

  // Each as "call path".
  const std::vector<std::string>& Escapes() const { return escapes_; }

  int Open(const char* path, int flags, mode_t mode) override;
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override;
  int RenameAt(int fromDir, const char* from, int toDir, const char* to) override;
  int RenameAt2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) override;
  int LinkAt(int fromDir, const char* from, int toDir, const char* to) override;
  int UnlinkAt(int dir, const char* name) override;
  int Mkdir(const char* path, mode_t mode) override;
  int SetXattr(int fd, const char* name, const void* value, size_t size) override;
  int RemoveXattr(int fd, const char* name) override;

private:
  // True (with errno set) when a change of `path` must be refused.
  bool Refused(const char* call, const std::string& path);
  // The path of `name` in the directory open at `dir` (or of the file open at `dir` itself,
  // with no name).
  static std::string PathAt(int dir, const char* name);

  std::string root_; // ends in '/'
  std::function<std::string()> gameDirectory_;
  std::vector<std::string> escapes_;
};
