/*
 * Carries extended attributes from one open file to another and reads the attribute flags a file
 * has as its own. CopyExtendedAttributes lists both files through Names, compares contents through
 * Value, and stops at the first error, leaving the changes made so far in place.
 */
#include "metadata_copy.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// FS_IOC_GETFLAGS bits, as the kernel numbers them.
constexpr unsigned SecureDelete = 0x1, Undelete = 0x2, Compress = 0x4, Sync = 0x8, Immutable = 0x10,
                   AppendOnly = 0x20, NoDump = 0x40, NoAtime = 0x80, JournalData = 0x4000,
                   NoTail = 0x8000, TopDir = 0x20000, NoCow = 0x800000, Dax = 0x2000000,
                   ProjectInherit = 0x20000000;
// Bits outside this mask are dropped by OwnFlags: 0x80010 comes out as 0x10, Immutable alone.
constexpr unsigned Own = SecureDelete | Undelete | Compress | Sync | Immutable | AppendOnly |
                         NoDump | NoAtime | JournalData | NoTail | TopDir | NoCow | Dax |
                         ProjectInherit;

// The names of the file's extended attributes; false with errno when they cannot be read.
// A file system without them has none. Most files have few: one call reads them.
bool Names(SysCalls& sys, int fd, std::vector<std::string>& names) {
  names.clear();
  std::vector<char> buffer(1024);
  ssize_t got = sys.ListXattrs(fd, buffer.data(), buffer.size());
  // ERANGE means the list outgrew the buffer; it can grow again between asking the size and
  // reading, hence the bounded repeats.
  for (int attempt = 0; got < 0 && errno == ERANGE && attempt < 8; ++attempt) {
    ssize_t need = sys.ListXattrs(fd, nullptr, 0);
    if (need < 0) break;
    // The extra byte keeps the size above zero, since a size of zero asks for the length instead
    // of the names.
    buffer.resize(static_cast<size_t>(need) + 1);
    got = sys.ListXattrs(fd, buffer.data(), buffer.size());
  }
  if (got < 0) return Unsupported(errno);
  // Names are NUL-terminated: "user.a" and "user.b" fill 14 bytes, and `at` goes 0, 7, 14.
  for (ssize_t at = 0; at < got;) {
    std::string name(buffer.data() + at,
                     strnlen(buffer.data() + at, static_cast<size_t>(got - at)));
    at += static_cast<ssize_t>(name.size()) + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
  return true;
}

// One attribute's value; false with errno when it cannot be read.
bool Value(SysCalls& sys, int fd, const std::string& name, std::vector<char>& value) {
  value.resize(1024);
  ssize_t got = sys.GetXattr(fd, name.c_str(), value.data(), value.size());
  for (int attempt = 0; got < 0 && errno == ERANGE && attempt < 8; ++attempt) {
    ssize_t need = sys.GetXattr(fd, name.c_str(), nullptr, 0);
    if (need < 0) return false;
    value.resize(static_cast<size_t>(need));
    got = sys.GetXattr(fd, name.c_str(), value.data(), value.size());
  }
  if (got < 0) return false;
  value.resize(static_cast<size_t>(got));
  return true;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

} // namespace

unsigned OwnFlags(unsigned flags) { return flags & Own; }

unsigned OwnFlagsOf(SysCalls& sys, int fd) {
  unsigned flags = 0;
  return sys.GetFlags(fd, flags) == 0 ? OwnFlags(flags) : 0;
}

int CopyExtendedAttributes(SysCalls& sys, int from, int to) {
  std::vector<std::string> wanted, present;
  if (!Names(sys, from, wanted)) return errno;
  if (!Names(sys, to, present)) return errno;
  std::vector<char> value, current;
  for (const std::string& name : wanted) {
    if (!Value(sys, from, name, value)) return errno;
    // An equal value is not set again, so an attribute that may not be written does no harm when
    // it already matches; when the current value cannot be read, setting is tried anyway.
    if (Has(present, name) && Value(sys, to, name, current) && current == value) continue;
    if (sys.SetXattr(to, name.c_str(), value.data(), value.size()) != 0) return errno;
  }
  // The list taken before the loop above is still good enough here, as that loop adds only names
  // that are in `wanted`.
  for (const std::string& name : present)
    if (!Has(wanted, name) && sys.RemoveXattr(to, name.c_str()) != 0) return errno;
  return 0;
}
