#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "file_identity.h"
#include "sys_calls.h"
#include "temporaries.h"

// Why a save did not write, in the terms a user can act on.
enum class SaveTrouble {
  None,
  Changed, // the file is not the one expected: another program wrote it, or it has gone
  DirectoryReadOnly,
  DirectoryGone,
  DiskReadOnly,
  DiskFull,
  FileReadOnly,
  FileImmutable,
  FileAppendOnly,
  FileGone,
  FileTooLarge,
  NotRegular,
  NowALink,     // a file when it was read, a link now: never written through
  UnsafeLink,   // a link in a directory others can write, made by neither us nor its owner
  BackupFailed, // what stands there had to be kept first, and could not be
  Other
};

struct ReplaceOptions {
  // A file there of more than this many bytes is refused (when not negative).
  int64_t largest = -1;
  // With `check`, the file must be `expected` (absent, or that file in that state, and with
  // `expectedBytes` where given), else nothing is written and the trouble is Changed.
  bool check = false;
  FileIdentity expected;
  const uint8_t* expectedBytes = nullptr;
  size_t expectedSize = 0;
  // Keep the file as it is now as a new backup, even when this run has made one already.
  bool freshBackup = false;
  // With `check`: the name was no link when the file was read, and must not be one now.
  bool expectFile = false;
  // Test switch: the last step renames without the exchange that makes it safe against a
  // second writer, as a host without renameat2 does.
  bool noExchange = false;
};

// How the file was written.
enum class SaveWay { None, Renamed, InPlace };

struct SaveResult {
  int error = 0; // errno of the failure, 0 when the file was replaced
  SaveTrouble trouble = SaveTrouble::None;
  std::string path;               // the file written (a link's target)
  std::string message;            // what to say instead of the errno's text, if anything
  std::vector<std::string> notes; // lines for standard error: what went wrong besides
  FileIdentity found;             // the file as it was before the save
  FileIdentity written;           // the file as the save left it
  bool backupMissed = false;      // a backup was due and could not be kept
  SaveWay way = SaveWay::None;
  // In place, a write that failed and could not be undone: the file holds neither the old
  // bytes nor the new. `oldBytesAt` names where the old bytes are, when they are anywhere.
  bool damaged = false;
  std::string oldBytesAt;
  bool viaLink = false;          // the name is a link, and `path` what it leads to
  bool outsideDirectory = false; // the file written is not in the directory of the name
};

// Replaces a file with new bytes so that it is never left damaged, and so that it stays the
// file it was: its owner, group, mode, ACLs, extended attributes, attribute flags and links.
// - Normally the bytes go to a temporary file next to it (see Temporaries), which gets the
//   old file's metadata, is flushed and exchanged with it in one step (renameat2); what came
//   out must be the file that was inspected, else the two are exchanged back and the trouble
//   is Changed. Where the host cannot exchange, a second name of the old file, checked, then
//   a rename come closest.
// - Before that step the old file gets a second name (or a copy) of our temporary form, so
//   that at no instant are its bytes only in a temporary the next start would remove: a
//   killed save's clean-up makes that name the backup.
// - Where the result would not be the same file (the directory refuses new files, the owner
//   or an attribute cannot be given to a new file, the file has attribute flags, other links
//   share it), the file is written in place, after taking its old bytes into memory; when that
//   write fails the old bytes are written back.
// - A symbolic link is followed and its target replaced; the link stays.
// - The first save of a file in a run keeps the old file as NAME.BAK beside the name saved
//   (beside the link, for a link; as a copy unless the old file itself can become it, with
//   no wider permissions than the file). The old backup is replaced only once the save is
//   done, and not at all when it fails.
// - A link is followed only as the kernel's protected_symlinks rule would in a directory
//   others can write: when it is ours or its directory owner's.
// - Our temporary files that no running editor holds are removed before each save, beside the
//   file and beside a link's target.
class SafeSaver {
public:
  // `path` as written; `resolve` gives the file it stands for when that is not there.
  SaveResult Replace(SysCalls& sys, const std::string& path,
                     const std::function<std::string()>& resolve, const uint8_t* data, size_t size,
                     const ReplaceOptions& options = {});

private:
  Temporaries temporaries_;
  std::set<std::string> backedUp_; // names whose backup this run has made
};
