#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../core.h"
#include "directory_listing.h"
#include "file_identity.h"
#include "open_handles.h"
#include "safe_save.h"
#include "sys_calls.h"

// DOS error codes as IOResult and run-time errors report them.
namespace DosError {
constexpr int FileNotFound = 2, PathNotFound = 3, TooManyFiles = 4, AccessDenied = 5,
              InvalidHandle = 6, InvalidDrive = 15, DiskRead = 100, DiskWrite = 101,
              NotAssigned = 102, NotOpen = 103, NotOpenForInput = 104, NotOpenForOutput = 105;
}

// The I/O check off for as long as it lives, as {$I-} ... {$I+} around a few calls; the
// kept error is read once by Result (or dropped at the end).
class UncheckedIO {
public:
  explicit UncheckedIO(class DosFiles& files);
  ~UncheckedIO();
  UncheckedIO(const UncheckedIO&) = delete;
  UncheckedIO& operator=(const UncheckedIO&) = delete;
  // The kept error, cleared: 0 when every call since the last Result succeeded.
  [[nodiscard]] int Result();

private:
  DosFiles& files_;
};

// An untyped file variable.
struct TFile {
  std::string Name; // as assigned
  int Handle = -1;  // host descriptor while open
  int Mode = 0;     // closed, input, output or both (implementer's encoding)
  int RecSize = 128;
  std::string HostPath; // the host file it was opened on
  int64_t Size = -1;    // bytes, once known for a file open for reading only
  // The file as it was opened (not measured for a file opened in a scan).
  FileIdentity Identity;
  bool ThroughLink = false; // the name was a symbolic link
};

// Turbo Pascal's untyped files and directories on the host's file system. Names resolve
// case-insensitively, component by component, on case-sensitive hosts. With the I/O check
// on, an error ends the program (after closing the window, with one line on standard error
// naming the code, the file and the system's reason); with it off, the first error is kept for
// IOResult, and I/O calls do nothing until it has been read. Only regular files are opened,
// and never in a way that can block.
class DosFiles {
public:
  explicit DosFiles(PlatformCore& core);

  // The system calls every operation goes through; a test's double may stand in.
  void UseSysCalls(SysCalls& calls) { sys_ = &calls; }

  // What Reset opens a file for: 0 reading, 1 writing, 2 both where allowed (the default).
  int FileMode = 2;

  void SetIOCheck(bool on);     // {$I+} / {$I-}
  [[nodiscard]] int IOResult(); // returns and clears the kept error
  // Writes the kept error's line to standard error, as a halt would; the error stays kept.
  void ReportKept();
  // The system's errno behind the last failure, 0 when it was the layer's own.
  int LastSystemError() const { return lastErrno_; }

  void Assign(TFile& f, std::string_view name);
  void Reset(TFile& f, int recSize = 128);
  void Rewrite(TFile& f, int recSize = 128);
  // Without a result count a short transfer is an error (100 read, 101 write).
  void BlockRead(TFile& f, void* buffer, int count);
  void BlockRead(TFile& f, void* buffer, int count, int& result);
  void BlockWrite(TFile& f, const void* buffer, int count);
  void BlockWrite(TFile& f, const void* buffer, int count, int& result);
  int64_t FileSize(TFile& f); // in records
  void Close(TFile& f);

  // The current directory in the host's own form, free of links, without a final separator
  // except for a root. `drive` is accepted and ignored (0 = current).
  void GetDir(int drive, std::string& dir);
  // Why the process's current directory had no name at start (deleted, or too long for the
  // host to name), as an errno; 0 when it had one. Until a ChDir, GetDir gives "".
  int CurrentDirectoryError() const { return cwdError_; }
  // "~" and "~/" at the start stand for the home directory.
  void ChDir(std::string_view dir);

  // Between these, bare names read for input resolve from one listing of the current
  // directory, taken at the first of them, and a small file is read whole at its opening: a
  // scan of many names costs one listing and three calls a file.
  void BeginScan();
  void EndScan();

  // Replaces the file `name` with `size` bytes without ever leaving it damaged and keeping it
  // the file it was (see SafeSaver); the result says all: written or not, how, the backup,
  // the notes. Outside the I/O check: a save never halts and keeps no error for IOResult.
  // A file that is not the one `options` expect is not written: the trouble is Changed, and
  // `found` says what was there.
  [[nodiscard]] SaveResult Save(std::string_view name, const uint8_t* data, size_t size,
                                const ReplaceOptions& options = {});
  // Save in Turbo Pascal's terms: 0 or a DOS error code, under the I/O check like the other
  // calls; with the check off a failure also writes its line on standard error, as do the notes.
  int ReplaceFile(std::string_view name, const uint8_t* data, int size,
                  const ReplaceOptions& options = {});

  // The game directory kept by RememberDirectory, in this run or an earlier one; empty when
  // none is kept, or the host keeps nothing (see Host::StateDirectory).
  std::string RememberedDirectory();
  // Keeps `dir` (in the host's form) for later runs, in the host's state directory; writes
  // only when it is not what is kept already. A failure only means it is not kept.
  void RememberDirectory(std::string_view dir);

  // The host path a DOS-style name resolves to (relative names against the current
  // directory, each component matched case-insensitively as ResolveDosPath says).
  std::string Resolve(std::string_view name);

private:
  // True when an error is kept and the call must do nothing; halts first with the check on.
  bool Skip();
  // Records an error (`err` is the system's errno, 0 when the failure is DOS's own): halts with
  // the check on, keeps it for IOResult with the check off.
  void Fail(int code, int err, const char* doing, std::string_view name,
            const char* reason = nullptr);
  void Open(TFile& f, int recSize, bool create);
  // Opens the entry of the scan's directory; -1 with errno when it is not a regular file.
  int OpenListed(const DirEntry& e);
  // Checks that `f` is open in a mode that includes `wanted`; reports the error otherwise.
  bool Usable(TFile& f, int wanted, const char* doing);
  void Transfer(TFile& f, void* buffer, int count, int* result, bool writing);
  void CloseHandle(TFile& f);
  int MissingCode(const std::string& path);

  PlatformCore& core_;
  HostSysCalls hostCalls_;
  SysCalls* sys_ = &hostCalls_;
  bool check_ = true;
  int kept_ = 0;
  int lastErrno_ = 0;
  std::string keptLine_; // the error line a later halt reports for the kept error
  std::string cwd_;
  int cwdError_ = 0;
  OpenHandles handles_;
  SafeSaver saver_;
  std::string remembered_; // what the state directory keeps, once read
  bool rememberedRead_ = false;

  // The scan's directory, its listing and the read-ahead of the one file open in it.
  bool scanning_ = false, listed_ = false, listedOk_ = false, cleaned_ = false;
  int scanDir_ = -1;
  std::vector<DirEntry> listing_;
  std::vector<uint8_t> ahead_;
  int aheadFd_ = -1;
  size_t aheadLen_ = 0, aheadPos_ = 0;
};
