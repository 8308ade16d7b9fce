#include "dos_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "path_resolve.h"

namespace {

// Turbo Pascal's file modes; a file variable that was never assigned holds none of them.
constexpr int fmClosed = 0xD7B0, fmInput = 0xD7B1, fmOutput = 0xD7B2, fmInOut = 0xD7B3;
constexpr int InputBit = 1, OutputBit = 2;
// What a scan reads of a file at its opening: all of any small one.
constexpr size_t ReadAhead = 16384;
// Opening never waits on a FIFO or a device, and never takes a terminal.
constexpr int OpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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
size_t ReadAll(SysCalls& sys, int fd, uint8_t* p, size_t n, int& err) {
  size_t done = 0;
  err = 0;
  while (done < n) {
    ssize_t got = sys.Read(fd, p + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) err = errno;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t WriteAll(SysCalls& sys, int fd, const uint8_t* p, size_t n, int& err) {
  size_t done = 0;
  err = 0;
  while (done < n) {
    ssize_t put = sys.Write(fd, p + done, n - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) err = errno;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return done;
}

// The process's current directory; "" with `err` set when it has no name the host can give
// (it was deleted, or its path is longer than the host's paths go).
std::string CurrentDirectory(int& err) {
  char buffer[PATH_MAX];
  err = 0;
  if (getcwd(buffer, sizeof buffer)) return buffer;
  err = errno == ERANGE ? ENAMETOOLONG : errno;
  return {};
}

// The user's home: HOME, or the password database's entry where HOME is unset or empty.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return {};
}

bool IsBare(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// A leading "~" or "~/" is the home directory.
std::string WithHome(std::string_view dir) {
  if (dir.empty() || dir[0] != '~' || (dir.size() > 1 && dir[1] != '/')) return std::string(dir);
  std::string home = HomeDirectory();
  return home.empty() ? std::string(dir) : home + std::string(dir.substr(1));
}

} // namespace

DosFiles::DosFiles(PlatformCore& core) : core_(core) { cwd_ = CurrentDirectory(cwdError_); }

void DosFiles::SetIOCheck(bool on) { check_ = on; }

UncheckedIO::UncheckedIO(DosFiles& files) : files_(files) { files_.SetIOCheck(false); }

UncheckedIO::~UncheckedIO() {
  (void)files_.IOResult();
  files_.SetIOCheck(true);
}

int UncheckedIO::Result() { return files_.IOResult(); }

int DosFiles::IOResult() {
  int code = kept_;
  kept_ = 0;
  keptLine_.clear();
  return code;
}

void DosFiles::ReportKept() {
  if (kept_ != 0) core_.host.ErrorLine(keptLine_);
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

void DosFiles::Fail(int code, int err, const char* doing, std::string_view name,
                    const char* reason) {
  lastErrno_ = err;
  std::string line = "Runtime error " + std::to_string(code) + " " + doing + " ";
  line += name.empty() ? std::string_view("(no name)") : name;
  line += ": ";
  line += reason ? reason : err != 0 ? std::strerror(err) : OwnReason(code);
  if (check_) {
    core_.host.ErrorLine(line);
    core_.Halt(code);
  }
  kept_ = code;
  keptLine_ = std::move(line);
}

void DosFiles::Assign(TFile& f, std::string_view name) {
  if (IsOpen(f)) CloseHandle(f);
  f.Name = std::string(name);
  f.Handle = -1;
  f.Mode = fmClosed;
}

void DosFiles::Reset(TFile& f, int recSize) { Open(f, recSize, false); }

void DosFiles::Rewrite(TFile& f, int recSize) { Open(f, recSize, true); }

// A missing file is "file not found" in an existing directory, "path not found" otherwise.
int DosFiles::MissingCode(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat st;
  bool dirThere = sys_->Stat(dir.c_str(), st) == 0 && S_ISDIR(st.st_mode);
  return dirThere ? DosError::FileNotFound : DosError::PathNotFound;
}

void DosFiles::BeginScan() {
  scanning_ = true;
  listed_ = false;
}

void DosFiles::EndScan() {
  scanning_ = false;
  listed_ = false;
  listing_.clear();
  if (scanDir_ >= 0) sys_->Close(scanDir_);
  scanDir_ = -1;
}

// The listing tells regular files apart; a link or an unknown kind is looked at first, so
// that nothing but a regular file is ever opened.
int DosFiles::OpenListed(const DirEntry& e) {
  if (e.type != DT_REG) {
    struct stat st;
    if (e.type != DT_LNK && e.type != DT_UNKNOWN) {
      errno = e.type == DT_DIR ? EISDIR : ENXIO;
      return -1;
    }
    if (sys_->FstatAt(scanDir_, e.name.c_str(), st, 0) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
      return -1;
    }
  }
  return Retrying([&] { return sys_->OpenAt(scanDir_, e.name.c_str(), O_RDONLY | OpenFlags, 0); });
}

void DosFiles::Open(TFile& f, int recSize, bool create) {
  const char* doing = create ? "creating" : "opening";
  if (Skip()) return;
  if (!Assigned(f)) return Fail(DosError::NotAssigned, 0, doing, f.Name);
  if (IsOpen(f)) CloseHandle(f); // reopening closes first, as Turbo Pascal does
  const bool readOnly = !create && FileMode == 0;
  int access = create || FileMode == 2 ? O_RDWR : FileMode == 1 ? O_WRONLY : O_RDONLY;
  int mode = access == O_RDONLY ? fmInput : access == O_WRONLY ? fmOutput : fmInOut;
  std::string path;
  int fd = -1;
  bool fromListing = false, throughLink = false;
  if (readOnly && scanning_ && IsBare(f.Name)) {
    if (!listed_) {
      listed_ = true;
      if (scanDir_ < 0) scanDir_ = OpenDirectory(*sys_, cwd_);
      listedOk_ = scanDir_ >= 0 && ListOpenDirectory(*sys_, scanDir_, listing_);
      // Temporary files a killed run left are removed once, at the first scan of the run.
      if (listedOk_ && !cleaned_) Temporaries::RemoveStale(*sys_, scanDir_, listing_);
      cleaned_ = true;
    }
    if (listedOk_) {
      fromListing = true;
      const DirEntry* e = FindEntry(listing_, f.Name);
      if (!e) return Fail(DosError::FileNotFound, ENOENT, doing, f.Name);
      path = cwd_ == "/" ? "/" + e->name : cwd_ + "/" + e->name;
      throughLink = e->type == DT_LNK;
      fd = OpenListed(*e);
    }
  }
  if (!fromListing) {
    // The name as written first: one call when it is there.
    path = create ? Resolve(f.Name) : JoinedAsWritten(cwd_, f.Name);
    int flags = access | OpenFlags | (create ? O_CREAT | O_TRUNC : 0);
    // What the name leads to is looked at first: a FIFO or a device is never opened, not
    // even without waiting (opening one can act: a tape rewinds, a modem hangs up).
    auto open = [&] {
      struct stat st;
      int looked = sys_->Lstat(path.c_str(), st);
      throughLink = looked == 0 && S_ISLNK(st.st_mode);
      if (throughLink) looked = sys_->Stat(path.c_str(), st);
      if (looked == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return -1;
      }
      return Retrying([&] { return sys_->Open(path.c_str(), flags, 0666); });
    };
    fd = path.empty() ? -1 : open();
    if (!create && (path.empty() || (fd < 0 && (errno == ENOENT || errno == ENOTDIR)))) {
      std::string resolved = Resolve(f.Name);
      if (resolved != path) {
        path = resolved;
        fd = open();
      } else if (path.empty()) {
        errno = ENOENT;
      }
    }
    // File mode 2: read and write where allowed, else read only.
    if (fd < 0 && !create && FileMode == 2 &&
        (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      fd = Retrying([&] { return sys_->Open(path.c_str(), O_RDONLY | OpenFlags, 0); });
      mode = fmInput;
    }
  }
  if (fd < 0) {
    int err = errno;
    int code = DosCode(err, DosError::AccessDenied);
    if (err == ENOENT) code = fromListing ? DosError::FileNotFound : MissingCode(path);
    if (err == ENXIO) return Fail(DosError::AccessDenied, 0, doing, f.Name, "Not a regular file");
    return Fail(code, err, doing, f.Name);
  }
  int64_t size = -1;
  if (!fromListing) {
    struct stat st;
    if (sys_->Fstat(fd, st) != 0) {
      int err = errno;
      sys_->Close(fd);
      return Fail(DosCode(err, DosError::AccessDenied), err, doing, f.Name);
    }
    if (!S_ISREG(st.st_mode)) {
      sys_->Close(fd);
      if (S_ISDIR(st.st_mode)) return Fail(DosError::AccessDenied, EISDIR, doing, f.Name);
      return Fail(DosError::AccessDenied, 0, doing, f.Name, "Not a regular file");
    }
    if (readOnly) size = st.st_size;
    f.Identity = FileIdentity::Of(st);
  }
  handles_.Add(fd);
  f.Handle = fd;
  f.Mode = mode;
  f.RecSize = std::max(recSize, 1);
  f.HostPath = path;
  f.Size = size;
  f.ThroughLink = throughLink;
  if (fromListing) {
    // One read: a short read of a regular file is its end, so a small file is measured by
    // reading it. (Were it ever cut short otherwise, the scan would only list one file less.)
    ahead_.resize(ReadAhead);
    int err = 0;
    ssize_t got;
    do got = sys_->Read(fd, ahead_.data(), ReadAhead);
    while (got < 0 && errno == EINTR);
    if (got < 0) err = errno;
    aheadLen_ = got < 0 ? 0 : static_cast<size_t>(got);
    aheadPos_ = 0;
    // A failed read-ahead is left to the reads that follow, which try again and report.
    aheadFd_ = err == 0 ? fd : -1;
    if (err == 0 && aheadLen_ < ReadAhead) f.Size = static_cast<int64_t>(aheadLen_);
  }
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
  size_t done = 0;
  if (!writing && f.Handle == aheadFd_) {
    done = std::min(wanted, aheadLen_ - aheadPos_);
    std::copy_n(ahead_.data() + aheadPos_, done, bytes);
    aheadPos_ += done;
    // Past the read-ahead only when it did not reach the end.
    if (done < wanted && aheadLen_ == ReadAhead)
      done += ReadAll(*sys_, f.Handle, bytes + done, wanted - done, err);
  } else {
    done = writing ? WriteAll(*sys_, f.Handle, bytes, wanted, err)
                   : ReadAll(*sys_, f.Handle, bytes, wanted, err);
  }
  if (result) *result = static_cast<int>(done / static_cast<size_t>(f.RecSize));
  int fallback = writing ? DosError::DiskWrite : DosError::DiskRead;
  if (err != 0 && !(result && DiskFull(err)))
    return Fail(DosCode(err, fallback), err, doing, f.Name);
  if (!result && done < wanted) Fail(fallback, writing ? ENOSPC : 0, doing, f.Name);
}

int64_t DosFiles::FileSize(TFile& f) {
  if (Skip() || !Usable(f, 0, "sizing")) return 0;
  if (f.Size >= 0) return f.Size / f.RecSize;
  struct stat st;
  if (sys_->Fstat(f.Handle, st) != 0) {
    Fail(DosCode(errno, DosError::DiskRead), errno, "sizing", f.Name);
    return 0;
  }
  if (f.Mode == fmInput) f.Size = st.st_size;
  return static_cast<int64_t>(st.st_size) / f.RecSize;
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
  if (fd == aheadFd_) aheadFd_ = -1;
  handles_.Remove(fd);
  f.Handle = -1;
  f.Mode = fmClosed;
  // The descriptor is gone after close() whatever it reports; EINTR is not a failure.
  if (sys_->Close(fd) != 0 && errno != EINTR) {
    Fail(DosCode(errno, DosError::DiskWrite), errno, "closing", f.Name);
  }
}

void DosFiles::CloseHandle(TFile& f) {
  if (f.Handle == aheadFd_) aheadFd_ = -1;
  if (handles_.Remove(f.Handle)) sys_->Close(f.Handle);
  f.Handle = -1;
  f.Mode = fmClosed;
}

void DosFiles::GetDir(int /*drive*/, std::string& dir) { dir = cwd_; }

// An empty name changes nothing, as on DOS. The directory kept is the real one, as the host
// spells it, so that what is shown is where the files are.
void DosFiles::ChDir(std::string_view dir) {
  const char* doing = "changing to";
  if (Skip() || dir.empty()) return;
  std::string home = WithHome(dir);
  // Without a current directory a relative name leads nowhere.
  if (cwd_.empty() && home[0] != '/') return Fail(DosError::PathNotFound, cwdError_, doing, dir);
  std::string path = Resolve(home);
  struct stat st;
  if (sys_->Stat(path.c_str(), st) != 0) {
    int err = errno;
    return Fail(err == EACCES ? DosError::AccessDenied : DosError::PathNotFound, err, doing, dir);
  }
  if (!S_ISDIR(st.st_mode)) return Fail(DosError::PathNotFound, ENOTDIR, doing, dir);
  // The slot scan must be able to list it, too.
  if (sys_->AccessAt(AT_FDCWD, path.c_str(), X_OK | R_OK) != 0) {
    return Fail(DosError::AccessDenied, errno, doing, dir);
  }
  std::string real = sys_->RealPath(path.c_str());
  if (real.empty()) return Fail(DosError::PathNotFound, errno, doing, dir);
  cwd_ = real;
}

// A name in the current directory, as the game directory and a file name make it, needs only
// its last part matched.
std::string DosFiles::Resolve(std::string_view name) {
  std::string_view dir = cwd_ == "/" ? std::string_view() : std::string_view(cwd_);
  if (name.size() > dir.size() + 1 && name.substr(0, dir.size()) == dir &&
      name[dir.size()] == '/' && IsBare(name.substr(dir.size() + 1)))
    return ResolveDosPath(*sys_, cwd_, name.substr(dir.size() + 1));
  return ResolveDosPath(*sys_, cwd_, name);
}

// The host hears of every save: before it, to bring in a file it keeps elsewhere, and after
// one that wrote, to take the new file out.
SaveResult DosFiles::Save(std::string_view name, const uint8_t* data, size_t size,
                          const ReplaceOptions& options) {
  const std::string path = JoinedAsWritten(cwd_, name);
  core_.host.BeforeSave(path);
  SaveResult r = saver_.Replace(
      *sys_, path, [&] { return Resolve(name); }, data, size, options);
  if (r.error == 0 && r.trouble != SaveTrouble::Changed) core_.host.Saved(r.path);
  return r;
}

int DosFiles::ReplaceFile(std::string_view name, const uint8_t* data, int size,
                          const ReplaceOptions& options) {
  if (Skip()) return kept_;
  const SaveResult r = Save(name, data, static_cast<size_t>(std::max(size, 0)), options);
  for (const std::string& note : r.notes) core_.host.ErrorLine(note);
  if (r.trouble == SaveTrouble::Changed) return DosError::AccessDenied; // not written, asked
  if (r.error == 0) return 0;
  int code = r.error == ENOENT ? DosError::PathNotFound : DosCode(r.error, DosError::DiskWrite);
  if (!check_) {
    core_.host.ErrorLine("Cannot save " + r.path + ": " +
                         (r.message.empty() ? std::strerror(r.error) : r.message));
  }
  Fail(code, r.error, "saving", name, r.message.empty() ? nullptr : r.message.c_str());
  return code;
}
