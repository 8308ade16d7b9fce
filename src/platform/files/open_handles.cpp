/*
 * Tracks open descriptors by number: Remove only forgets one, without closing it, while the
 * destructor closes those left.
 */
#include "open_handles.h"

#include <algorithm>
#include <unistd.h>

OpenHandles::~OpenHandles() {
  for (int fd : fds_) ::close(fd);
}

bool OpenHandles::Holds(int fd) const {
  return fd >= 0 && std::find(fds_.begin(), fds_.end(), fd) != fds_.end();
}

bool OpenHandles::Remove(int fd) {
  auto it = std::find(fds_.begin(), fds_.end(), fd);
  if (fd < 0 || it == fds_.end()) return false;
  fds_.erase(it);
  return true;
}
