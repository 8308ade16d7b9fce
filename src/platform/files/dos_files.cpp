#include "dos_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "path_resolve.h"

namespace {

// Turbo Pascal's file modes; a file variable that was never assigned holds none of them.
constexpr int fmClosed = 0xD7B0, fmInput = 0xD7B1, fmOutput = 0xD7B2, fmInOut = 0xD7B3;
constexpr int InputBit = 1, OutputBit = 2;

bool Assigned(const TFile& f) { return f.Mode >= fmClosed && f.Mode <= fmInOut; }
bool IsOpen(const TFile& f) { return f.Mode > fmClosed && f.Mode <= fmInOut; }

bool DiskFull(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// The DOS code for a system error; `fallback` where nothing more specific fits.
int DosCode(int err, int fallback) {
  switch (err) {
  case ENOENT: return DosError::FileNotFound;
  case ENOTDIR:
  case ENAMETOOLONG:
  case ELOOP: return DosError::PathNotFound;
  case EMFILE:
  case ENFILE: return DosError::TooManyFiles;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY:
  case EEXIST: return DosError::AccessDenied;
  case EBADF: return DosError::InvalidHandle;
  case ENOSPC:
  case EDQUOT:
  case EFBIG: return DosError::DiskWrite;
  default: return fallback;
  }
}

// A missing file is "file not found" in an existing directory, "path not found" otherwise.
int MissingCode(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat st;
  bool dirThere = stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return dirThere ? DosError::FileNotFound : DosError::PathNotFound;
}

const char* OwnReason(int code) {
  switch (code) {
  case DosError::FileNotFound: return "File not found";
  case DosError::PathNotFound: return "Path not found";
  case DosError::AccessDenied: return "Access denied";
  case DosError::InvalidHandle: return "Invalid file handle";
  case DosError::DiskRead: return "Unexpected end of file";
  case DosError::DiskWrite: return "Disk write error";
  case DosError::NotAssigned: return "File not assigned";
  case DosError::NotOpen: return "File not open";
  case DosError::NotOpenForInput: return "File not open for input";
  case DosError::NotOpenForOutput: return "File not open for output";
  default: return "I/O error";
  }
}

// One read() or write() per call, continued after partial transfers and interruptions. Returns
// the bytes moved; `err` is the errno that stopped it early, or 0 (end of file, or no progress).
size_t ReadAll(int fd, uint8_t* p, size_t n, int& err) {
  size_t done = 0;
  err = 0;
  while (done < n) {
    ssize_t got = ::read(fd, p + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t WriteAll(int fd, const uint8_t* p, size_t n, int& err) {
  size_t done = 0;
  err = 0;
  while (done < n) {
    ssize_t put = ::write(fd, p + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) err = errno;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return done;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// A new file next to the target, named so that it cannot be one of the game's files. Created
// with mode 0666 so that the umask (and a default ACL) applies as to any new file.
int CreateTemporary(const std::string& dir, const std::string& base, std::string& temp) {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Letters) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = (dir == "/" ? std::string() : dir) + "/." + base + ".";
    for (int i = 0; i < 6; ++i) temp += Letters[pick(random)];
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes a rename in `dir` durable. Some file systems refuse to sync a directory; the new file
// is in place by then, so that is not reported.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

} // namespace

DosFiles::DosFiles(PlatformCore& core) : core_(core), cwd_(CurrentDirectory()) {}

void DosFiles::SetIOCheck(bool on) { check_ = on; }

bool DosFiles::IOCheck() const { return check_; }

int DosFiles::IOResult() {
  int code = kept_;
  kept_ = 0;
  keptLine_.clear();
  return code;
}

// As in Turbo Pascal, an error that nobody read stops every later call; under the check it
// ends the program at the next call.
bool DosFiles::Skip() {
  if (kept_ == 0) return false;
  if (check_) {
    core_.host.ErrorLine(keptLine_);
    core_.Halt(kept_);
  }
  return true;
}

void DosFiles::Fail(int code, int err, const char* doing, std::string_view name) {
  std::string line = "Runtime error " + std::to_string(code) + " " + doing + " ";
  line += name.empty() ? std::string_view("(no name)") : name;
  line += ": ";
  line += err != 0 ? std::strerror(err) : OwnReason(code);
  if (check_) {
    core_.host.ErrorLine(line);
    core_.Halt(code);
  }
  kept_ = code;
  keptLine_ = std::move(line);
}

void DosFiles::Assign(TFile& f, std::string_view name) {
  if (IsOpen(f) && handles_.Remove(f.Handle)) ::close(f.Handle);
  f.Name = std::string(name);
  f.Handle = -1;
  f.Mode = fmClosed;
}

void DosFiles::Reset(TFile& f, int recSize) { Open(f, recSize, false); }

void DosFiles::Rewrite(TFile& f, int recSize) { Open(f, recSize, true); }

void DosFiles::Open(TFile& f, int recSize, bool create) {
  const char* doing = create ? "creating" : "opening";
  if (Skip()) return;
  if (!Assigned(f)) return Fail(DosError::NotAssigned, 0, doing, f.Name);
  if (IsOpen(f)) CloseHandle(f); // reopening closes first, as Turbo Pascal does
  std::string path = Resolve(f.Name);
  int mode = fmInOut;
  int fd;
  if (create) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    // File mode 2: read and write where allowed, else read only.
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      mode = fmInput;
    }
  }
  if (fd < 0) {
    int err = errno;
    int code = DosCode(err, DosError::AccessDenied);
    if (err == ENOENT) code = MissingCode(path);
    return Fail(code, err, doing, f.Name);
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(DosError::AccessDenied, EISDIR, doing, f.Name);
  }
  handles_.Add(fd);
  f.Handle = fd;
  f.Mode = mode;
  f.RecSize = std::max(recSize, 1);
}

bool DosFiles::Usable(TFile& f, int wanted, const char* doing) {
  int code = 0;
  if (!IsOpen(f))
    code = DosError::NotOpen;
  else if (!handles_.Holds(f.Handle))
    code = DosError::InvalidHandle;
  else if ((wanted & InputBit) && f.Mode == fmOutput)
    code = DosError::NotOpenForInput;
  else if ((wanted & OutputBit) && f.Mode == fmInput)
    code = DosError::NotOpenForOutput;
  if (code != 0) Fail(code, 0, doing, f.Name);
  return code == 0;
}

void DosFiles::BlockRead(TFile& f, void* buffer, int count) {
  Transfer(f, buffer, count, nullptr, false);
}

void DosFiles::BlockRead(TFile& f, void* buffer, int count, int& result) {
  Transfer(f, buffer, count, &result, false);
}

void DosFiles::BlockWrite(TFile& f, const void* buffer, int count) {
  Transfer(f, const_cast<void*>(buffer), count, nullptr, true);
}

void DosFiles::BlockWrite(TFile& f, const void* buffer, int count, int& result) {
  Transfer(f, const_cast<void*>(buffer), count, &result, true);
}

// With a result count a short transfer is reported there (a full disk included, as DOS
// reports it); without one it is an error.
void DosFiles::Transfer(TFile& f, void* buffer, int count, int* result, bool writing) {
  const char* doing = writing ? "writing" : "reading";
  if (result) *result = 0;
  if (Skip()) return;
  if (!Usable(f, writing ? OutputBit : InputBit, doing)) return;
  size_t wanted = static_cast<size_t>(std::max(count, 0)) * static_cast<size_t>(f.RecSize);
  auto* bytes = static_cast<uint8_t*>(buffer);
  int err = 0;
  size_t done =
      writing ? WriteAll(f.Handle, bytes, wanted, err) : ReadAll(f.Handle, bytes, wanted, err);
  if (result) *result = static_cast<int>(done / static_cast<size_t>(f.RecSize));
  int fallback = writing ? DosError::DiskWrite : DosError::DiskRead;
  if (err != 0 && !(result && DiskFull(err)))
    return Fail(DosCode(err, fallback), err, doing, f.Name);
  if (!result && done < wanted) Fail(fallback, writing ? ENOSPC : 0, doing, f.Name);
}

int32_t DosFiles::FileSize(TFile& f) {
  if (Skip() || !Usable(f, 0, "sizing")) return 0;
  struct stat st;
  if (fstat(f.Handle, &st) != 0) {
    Fail(DosCode(errno, DosError::DiskRead), errno, "sizing", f.Name);
    return 0;
  }
  return static_cast<int32_t>(st.st_size / f.RecSize);
}

// The descriptor is released even while an error is kept, so no call sequence leaks it.
void DosFiles::Close(TFile& f) {
  if (kept_ != 0) {
    if (IsOpen(f) && handles_.Holds(f.Handle)) CloseHandle(f);
    Skip();
    return;
  }
  if (!Usable(f, 0, "closing")) {
    if (IsOpen(f)) {
      f.Handle = -1;
      f.Mode = fmClosed;
    }
    return;
  }
  int fd = f.Handle;
  handles_.Remove(fd);
  f.Handle = -1;
  f.Mode = fmClosed;
  // The descriptor is gone after close() whatever it reports; EINTR is not a failure.
  if (::close(fd) != 0 && errno != EINTR) {
    Fail(DosCode(errno, DosError::DiskWrite), errno, "closing", f.Name);
  }
}

void DosFiles::CloseHandle(TFile& f) {
  if (handles_.Remove(f.Handle)) ::close(f.Handle);
  f.Handle = -1;
  f.Mode = fmClosed;
}

void DosFiles::GetDir(int /*drive*/, std::string& dir) { dir = cwd_; }

// An empty name changes nothing, as on DOS.
void DosFiles::ChDir(std::string_view dir) {
  const char* doing = "changing to";
  if (Skip() || dir.empty()) return;
  std::string path = Resolve(dir);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    int err = errno;
    return Fail(err == EACCES ? DosError::AccessDenied : DosError::PathNotFound, err, doing, dir);
  }
  if (!S_ISDIR(st.st_mode)) return Fail(DosError::PathNotFound, ENOTDIR, doing, dir);
  if (faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
    return Fail(DosError::AccessDenied, errno, doing, dir);
  }
  cwd_ = path;
}

std::string DosFiles::Resolve(std::string_view name) const { return ResolveDosPath(cwd_, name); }

int DosFiles::SaveFailed(int code, int err, std::string_view name) {
  Fail(code, err, "saving", name);
  return code;
}

int DosFiles::ReplaceFile(std::string_view name, const uint8_t* data, int size) {
  if (Skip()) return kept_;
  std::string target = Resolve(name);
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points to and keep the link.
    char* real = realpath(target.c_str(), nullptr);
    if (!real) return SaveFailed(DosCode(errno, DosError::AccessDenied), errno, name);
    target = real;
    std::free(real);
  }
  bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) {
    int err = errno;
    return SaveFailed(DosCode(err, DosError::AccessDenied), err, name);
  }
  if (exists && S_ISDIR(st.st_mode)) return SaveFailed(DosError::AccessDenied, EISDIR, name);

  size_t slash = target.rfind('/');
  std::string dir = slash == 0 ? std::string("/") : target.substr(0, slash);
  std::string temp;
  int fd = CreateTemporary(dir, target.substr(slash + 1), temp);
  if (fd < 0) {
    int err = errno;
    int code = err == ENOENT ? DosError::PathNotFound : DosCode(err, DosError::DiskWrite);
    return SaveFailed(code, err, name);
  }
  if (exists) {
    // Owner first: changing it clears set-id bits. Either may be refused; the save goes on.
    [[maybe_unused]] int owned = fchown(fd, st.st_uid, st.st_gid);
    [[maybe_unused]] int moded = fchmod(fd, st.st_mode & 07777);
  }
  int err = 0;
  size_t wanted = static_cast<size_t>(std::max(size, 0));
  size_t done = WriteAll(fd, data, wanted, err);
  if (err == 0 && done < wanted) err = ENOSPC;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err == 0 && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    int code = err == ENOENT ? DosError::PathNotFound : DosCode(err, DosError::DiskWrite);
    return SaveFailed(code, err, name);
  }
  SyncDirectory(dir);
  return 0;
}
