#include "sys_calls.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

int HostSysCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int HostSysCalls::Close(int fd) { return ::close(fd); }
ssize_t HostSysCalls::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t HostSysCalls::Write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
ssize_t HostSysCalls::PWrite(int fd, const void* buffer, size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}
int HostSysCalls::Fstat(int fd, struct stat& st) { return ::fstat(fd, &st); }
int HostSysCalls::Stat(const char* path, struct stat& st) { return ::stat(path, &st); }
int HostSysCalls::Lstat(const char* path, struct stat& st) { return ::lstat(path, &st); }
int HostSysCalls::Fsync(int fd) { return ::fsync(fd); }
int HostSysCalls::Ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int HostSysCalls::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int HostSysCalls::Fchown(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int HostSysCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int HostSysCalls::Link(const char* from, const char* to) { return ::link(from, to); }
int HostSysCalls::Unlink(const char* path) { return ::unlink(path); }
ssize_t HostSysCalls::GetDents(int fd, void* buffer, size_t count) {
#ifdef __EMSCRIPTEN__
  // The web toolchain declares it with its own record, laid out as the kernel's is.
  return ::getdents64(fd, static_cast<struct dirent*>(buffer), count);
#else
  return ::getdents64(fd, buffer, count);
#endif
}
int HostSysCalls::Access(const char* path, int mode) {
  return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}
std::string HostSysCalls::RealPath(const char* path) {
  char* real = ::realpath(path, nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}
