#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// Whether two looks saw the same file (not the same state of it).
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What tells one state of a file from another without reading it: which file it is (device
// and inode), its size and the times the kernel moves on every change of its bytes or of its
// metadata. A file that is not there has an identity too: absent.
struct FileIdentity {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};

  static FileIdentity Of(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  static FileIdentity Absent() { return {}; }

  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    if (a.present != b.present) return false;
    return !a.present ||
           (a.device == b.device && a.inode == b.inode && a.size == b.size &&
            a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
            a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec);
  }
  friend bool operator!=(const FileIdentity& a, const FileIdentity& b) { return !(a == b); }
};
