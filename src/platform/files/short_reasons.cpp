/*
 * Turns errno values into short text for the user. ShortReason looks the error up in its own
 * table, falls back to the system's text, and passes either through CutAtWord, so one width limit
 * holds for both. NamelessDirectoryReason has its own wording and applies no limit.
 */
#include "short_reasons.h"

#include <cerrno>
#include <cstring>

std::string CutAtWord(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  // The search starts at index `width` itself, since a space there still leaves `width` characters
  // before it: "Structure needs cleaning" gives "Structure needs" at 15 and "Structure" at 14.
  size_t cut = text.rfind(' ', width);
  // With no space to cut at, the word itself is split.
  if (cut == std::string::npos || cut == 0) return text.substr(0, width);
  while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == ',')) --cut;
  return text.substr(0, cut);
}

std::string ShortReason(int err, size_t width) {
  const char* words = nullptr;
  switch (err) {
  case ENAMETOOLONG: words = "Name is too long"; break;
  case ELOOP: words = "Too many links"; break;
  case EROFS: words = "Disk is read-only"; break;
  case ENOSPC:
  case EDQUOT: words = "Disk is full"; break;
  case EFBIG: words = "File is too large"; break;
  case EACCES: words = "Access denied"; break;
  case EPERM: words = "Not permitted"; break;
  case ENOENT: words = "No such file"; break;
  case ENOTDIR: words = "Not a directory"; break;
  case EISDIR: words = "Is a directory"; break;
  case EIO: words = "Disk error"; break;
  case EMFILE:
  case ENFILE: words = "Too many open files"; break;
  case ENOMEM: words = "Out of memory"; break;
  case EBUSY:
  case ETXTBSY: words = "File is busy"; break;
  case ESTALE: words = "File has gone"; break;
  case ENXIO: words = "Not a regular file"; break;
  case EXDEV: words = "Not on one disk"; break;
  case EMLINK: words = "Too many links"; break;
  case EAGAIN: words = "Try again"; break;
  case ENOTCONN:
  case ENODEV: words = "Disk is gone"; break;
  case ENOSYS: words = "Not supported here"; break;
  case ENOTSUP: words = "Not supported"; break;
  case ETIMEDOUT: words = "Disk does not answer"; break;
  default: break;
  }
  // The table's words have at most 20 characters, so the default width shortens only the system's
  // text.
  return CutAtWord(words ? std::string(words) : std::string(std::strerror(err)), width);
}

std::string NamelessDirectoryReason(int err) {
  switch (err) {
  case ENOENT: return "it has been deleted";
  case ENAMETOOLONG: return "its name is too long";
  case EACCES: return "a directory above it cannot be read";
  default: return std::strerror(err);
  }
}
