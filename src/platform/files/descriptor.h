#pragma once

#include <cerrno>
#include <string>

#include "sys_calls.h"

// A descriptor of the file layer, closed on every way out.
class Descriptor {
public:
  explicit Descriptor(SysCalls& sys, int fd = -1) : sys_(sys), fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Reset(); }
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) sys_.Close(fd_);
    fd_ = fd;
  }
  // Closed now: 0, or the errno of a close that complained (EINTR is none: the descriptor is
  // gone either way).
  int Close() {
    int fd = fd_;
    fd_ = -1;
    return fd >= 0 && sys_.Close(fd) != 0 && errno != EINTR ? errno : 0;
  }

private:
  SysCalls& sys_;
  int fd_;
};

// A name in a directory that is open: where a file is looked up and written.
struct Place {
  int dir = -1;     // the directory's descriptor
  std::string leaf; // the name in it
  std::string path; // the whole path, for messages
};
