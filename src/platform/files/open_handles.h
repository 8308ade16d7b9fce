#pragma once

#include <vector>

// The host descriptors the file layer opened and has not closed yet. A handle it does not hold
// is refused (so a stale file variable never closes someone else's descriptor), and whatever is
// still open when the layer goes away is closed, as DOS closes a program's files at its end.
class OpenHandles {
public:
  OpenHandles() = default;
  OpenHandles(const OpenHandles&) = delete;
  OpenHandles& operator=(const OpenHandles&) = delete;
  ~OpenHandles();

  void Add(int fd) { fds_.push_back(fd); }
  bool Holds(int fd) const;
  // False when `fd` was not held.
  bool Remove(int fd);

private:
  std::vector<int> fds_;
};
