/*
 * Hands each operation of the file layer to the host and gives back its result, with errno as the
 * host left it. Interrupted calls are not repeated here: callers wrap them in Retrying, which
 * reads that errno. Where the platform lacks a feature, the method fails with ENOSYS or ENOTSUP,
 * which Unsupported recognizes, so callers can take another way instead of treating it as a broken
 * call.
 */
#include "sys_calls.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if defined(__linux__)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#endif

int HostSysCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int HostSysCalls::OpenAt(int dir, const char* name, int flags, mode_t mode) {
  return ::openat(dir, name, flags, mode);
}
int HostSysCalls::Close(int fd) { return ::close(fd); }
ssize_t HostSysCalls::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t HostSysCalls::Write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
ssize_t HostSysCalls::PRead(int fd, void* buffer, size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t HostSysCalls::PWrite(int fd, const void* buffer, size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}
int HostSysCalls::Fstat(int fd, struct stat& st) { return ::fstat(fd, &st); }
int HostSysCalls::Stat(const char* path, struct stat& st) { return ::stat(path, &st); }
int HostSysCalls::Lstat(const char* path, struct stat& st) { return ::lstat(path, &st); }
int HostSysCalls::FstatAt(int dir, const char* name, struct stat& st, int flags) {
  return ::fstatat(dir, name, &st, flags);
}
int HostSysCalls::Fsync(int fd) { return ::fsync(fd); }
int HostSysCalls::Ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int HostSysCalls::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int HostSysCalls::Fchown(int fd, uid_t uid, gid_t gid) { return ::fchown(fd, uid, gid); }
int HostSysCalls::RenameAt(int fromDir, const char* from, int toDir, const char* to) {
  return ::renameat(fromDir, from, toDir, to);
}
int HostSysCalls::RenameAt2(int fromDir, const char* from, int toDir, const char* to,
                            unsigned flags) {
#if defined(__linux__) && defined(SYS_renameat2)
  // Called by number, so the C library needs no wrapper for it; syscall still gives -1 and errno
  // on failure.
  return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
#else
  (void)fromDir, (void)from, (void)toDir, (void)to, (void)flags;
  // The same answer as a kernel without the call, so callers need one fallback for both cases.
  errno = ENOSYS;
  return -1;
#endif
}
int HostSysCalls::LinkAt(int fromDir, const char* from, int toDir, const char* to) {
  // With flags 0 a symbolic link at `from` is not followed: the new name is for the link itself.
  return ::linkat(fromDir, from, toDir, to, 0);
}
// Flags 0 removes no directory; that would take AT_REMOVEDIR.
int HostSysCalls::UnlinkAt(int dir, const char* name) { return ::unlinkat(dir, name, 0); }
std::string HostSysCalls::ReadLinkAt(int dir, const char* name) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlinkat(dir, name, buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlinkat cuts a long text without an error and adds no NUL, so only a result shorter than
    // the buffer is known to be whole. A text of 255 bytes returns at once; one of 256 fills the
    // buffer and is read again with 512.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}
int HostSysCalls::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
ssize_t HostSysCalls::GetDents(int fd, void* buffer, size_t count) {
#ifdef __EMSCRIPTEN__
  // The web toolchain declares it with its own record, laid out as the kernel's is.
  return ::getdents64(fd, static_cast<struct dirent*>(buffer), count);
#else
  return ::getdents64(fd, buffer, count);
#endif
}
int HostSysCalls::AccessAt(int dir, const char* name, int mode) {
  // Without AT_EACCESS the check would use the real ids, which differ from those that open files
  // in a set-id program.
  return ::faccessat(dir, name, mode, AT_EACCESS);
}
std::string HostSysCalls::RealPath(const char* path) {
  // Given null, realpath allocates the result itself, so no path limit is needed here, but it must
  // be freed.
  char* real = ::realpath(path, nullptr);
  if (!real) return {};
  std::string result(real);
  std::free(real);
  return result;
}
int HostSysCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }

#if defined(__linux__)
ssize_t HostSysCalls::ListXattrs(int fd, char* names, size_t size) {
  return ::flistxattr(fd, names, size);
}
ssize_t HostSysCalls::GetXattr(int fd, const char* name, void* value, size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int HostSysCalls::SetXattr(int fd, const char* name, const void* value, size_t size) {
  // Flags 0 creates the attribute or replaces its value, whichever applies.
  return ::fsetxattr(fd, name, value, size, 0);
}
int HostSysCalls::RemoveXattr(int fd, const char* name) { return ::fremovexattr(fd, name); }
int HostSysCalls::GetFlags(int fd, unsigned& flags) {
  int value = 0;
  // The kernel stores an int here, whatever type the request's definition names. On failure the
  // caller's `flags` stays as it was.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) return -1;
  flags = static_cast<unsigned>(value);
  return 0;
}
#else
ssize_t HostSysCalls::ListXattrs(int, char*, size_t) {
  // errno must be set by hand, as no host call is made that would do it.
  errno = ENOTSUP;
  return -1;
}
ssize_t HostSysCalls::GetXattr(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}
int HostSysCalls::SetXattr(int, const char*, const void*, size_t) {
  errno = ENOTSUP;
  return -1;
}
int HostSysCalls::RemoveXattr(int, const char*) {
  errno = ENOTSUP;
  return -1;
}
int HostSysCalls::GetFlags(int, unsigned&) {
  errno = ENOTSUP;
  return -1;
}
#endif
