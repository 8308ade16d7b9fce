/*
 * Turns the result of a save into the words shown to the user and the command line's exit code.
 * ReportSave sorts the result into one kind, testing the worst outcome first, and takes its short
 * reason from FailureReason. Damage and failures fill both a heading for the screen and a line for
 * the command line, while a file that changed on disk gets only the line.
 */
#include "save_report.h"

#include <cstring>

#include "platform/files/short_reasons.h"

namespace {

// The widest reason a notice shows, in characters of the 8-pixel font.
constexpr size_t NoticeWidth = 36;

std::string FailureReason(const SaveResult& r) {
  switch (r.trouble) {
  case SaveTrouble::DirectoryReadOnly: return "Directory is read-only";
  case SaveTrouble::DirectoryGone: return "Directory has gone";
  case SaveTrouble::DiskReadOnly: return "Disk is read-only";
  case SaveTrouble::DiskFull: return "Disk is full";
  case SaveTrouble::FileReadOnly: return "File is read-only";
  case SaveTrouble::FileImmutable: return "File is immutable";
  case SaveTrouble::FileAppendOnly: return "File is append-only";
  case SaveTrouble::FileGone: return "File has gone";
  case SaveTrouble::FileTooLarge: return "File is too large";
  case SaveTrouble::NotRegular: return "Not a regular file";
  case SaveTrouble::NowALink: return "File is now a link";
  case SaveTrouble::UnsafeLink: return "Link not followed";
  case SaveTrouble::BackupFailed: return "Cannot keep the backup";
  default: break;
  }
  // Other troubles fall back on the system error; with no error either, the reason is empty and
  // callers must cope with that.
  return r.error != 0 ? ShortReason(r.error, NoticeWidth) : std::string();
}

std::string LowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

} // namespace

// The two dots count towards the width: "PIRATES3.SAV" at width 8 becomes "..S3.SAV". Below width
// 3 the dots would leave no room for text, so the bare tail is returned.
std::string ShortPath(const std::string& path, size_t width) {
  if (path.size() <= width) return path;
  return width < 3 ? path.substr(path.size() - width) : ".." + path.substr(path.size() - width + 2);
}

SaveReport ReportSave(const SaveResult& r) {
  SaveReport report;
  report.notes = r.notes;
  if (r.error != 0)
    report.failure =
        "Cannot save " + r.path + ": " + (r.message.empty() ? std::strerror(r.error) : r.message);
  // Must precede the tests below, which would report a damaged file that also carries an error as
  // merely not saved.
  if (r.damaged) {
    report.kind = SaveReport::Kind::Damaged;
    report.heading = "File damaged";
    const size_t slash = r.oldBytesAt.rfind('/');
    const std::string at =
        slash == std::string::npos ? r.oldBytesAt : r.oldBytesAt.substr(slash + 1);
    // "Old bytes in " takes 13 of the 36 characters, leaving 23 for the name.
    report.reason =
        at.empty() ? "Old bytes lost" : "Old bytes in " + ShortPath(at, NoticeWidth - 13);
    report.line = "damaged: the save failed (" + LowerFirst(FailureReason(r)) +
                  ") and could not be undone; " +
                  (r.oldBytesAt.empty() ? std::string("the old bytes are lost")
                                        : "the old bytes are in " + r.oldBytesAt);
    return report;
  }
  // Changed also differs from None, so it has to be picked out before the general failure test.
  if (r.trouble == SaveTrouble::Changed) {
    report.kind = SaveReport::Kind::Changed;
    report.line = "not saved: it changed on disk while it was being read";
    return report;
  }
  if (r.error != 0 || r.trouble != SaveTrouble::None) {
    report.heading = "Save failed";
    report.reason = FailureReason(r);
    report.line = "not saved" + (report.reason.empty() ? "" : ": " + report.reason);
    return report;
  }
  // The report starts as Failed with exit code 2; only this path turns it into a success, and a
  // missed backup still counts as one.
  report.kind = SaveReport::Kind::Saved;
  report.exitCode = 0;
  if (r.backupMissed) {
    report.heading = "Saved";
    report.reason = "No backup was kept";
  }
  return report;
}
