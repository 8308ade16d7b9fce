#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../core.h"
#include "open_handles.h"

// DOS error codes as IOResult and run-time errors report them.
namespace DosError {
constexpr int FileNotFound = 2, PathNotFound = 3, TooManyFiles = 4, AccessDenied = 5,
              InvalidHandle = 6, InvalidDrive = 15, DiskRead = 100, DiskWrite = 101,
              NotAssigned = 102, NotOpen = 103, NotOpenForInput = 104, NotOpenForOutput = 105;
}

// An untyped file variable.
struct TFile {
  std::string Name; // as assigned
  int Handle = -1;  // host descriptor while open
  int Mode = 0;     // closed, input, output or both (implementer's encoding)
  int RecSize = 128;
};

// Turbo Pascal's untyped files and directories on the host's file system. Names resolve
// case-insensitively, component by component, on case-sensitive hosts. With the I/O check
// on, an error ends the program (after closing the window, with one line on standard error
// naming the code, the file and the system's reason); with it off, the first error is kept for
// IOResult, and I/O calls do nothing until it has been read.
class DosFiles {
public:
  explicit DosFiles(PlatformCore& core);

  void SetIOCheck(bool on); // {$I+} / {$I-}
  bool IOCheck() const;
  int IOResult(); // returns and clears the kept error

  void Assign(TFile& f, std::string_view name);
  void Reset(TFile& f, int recSize = 128);
  void Rewrite(TFile& f, int recSize = 128);
  // Without a result count a short transfer is an error (100 read, 101 write).
  void BlockRead(TFile& f, void* buffer, int count);
  void BlockRead(TFile& f, void* buffer, int count, int& result);
  void BlockWrite(TFile& f, const void* buffer, int count);
  void BlockWrite(TFile& f, const void* buffer, int count, int& result);
  int32_t FileSize(TFile& f); // in records
  void Close(TFile& f);

  // The current directory in the host's own form, without a final separator except for a
  // root. `drive` is accepted and ignored (0 = current).
  void GetDir(int drive, std::string& dir);
  void ChDir(std::string_view dir);

  // Replaces the file `name` with `size` bytes without ever leaving it damaged: writes a
  // temporary file in the same directory, flushes it to disk, gives it the old file's
  // permissions and renames it over the old file (through a symbolic link to its target).
  // On failure the old file is untouched and the temporary file removed. Returns 0 or a DOS
  // error code; runs under the I/O check like the other calls.
  int ReplaceFile(std::string_view name, const uint8_t* data, int size);

  // The host path a DOS-style name resolves to (relative names against the current
  // directory, each component matched case-insensitively when there is exactly one match).
  std::string Resolve(std::string_view name) const;

private:
  // True when an error is kept and the call must do nothing; halts first with the check on.
  bool Skip();
  // Records an error (`err` is the system's errno, 0 when the failure is DOS's own): halts with
  // the check on, keeps it for IOResult with the check off.
  void Fail(int code, int err, const char* doing, std::string_view name);
  void Open(TFile& f, int recSize, bool create);
  // Checks that `f` is open in a mode that includes `wanted`; reports the error otherwise.
  bool Usable(TFile& f, int wanted, const char* doing);
  void Transfer(TFile& f, void* buffer, int count, int* result, bool writing);
  void CloseHandle(TFile& f);
  int SaveFailed(int code, int err, std::string_view name);

  PlatformCore& core_;
  bool check_ = true;
  int kept_ = 0;
  std::string keptLine_; // the error line a later halt reports for the kept error
  std::string cwd_;
  OpenHandles handles_;
};
