#pragma once

#include <map>
#include <string>
#include <sys/types.h>

// Counts the file-system calls a running process makes between Start and Stop, with strace
// attached to all its threads: calls on paths, and calls on descriptors of files and
// directories (not sockets, pipes or devices, which are the display and the event loop).
class FileCallCounter {
public:
  ~FileCallCounter();
  bool Start(pid_t pid, const std::string& log);
  // Detaches; the number of calls, and how many of each kind.
  int Stop(std::map<std::string, int>& byCall);

private:
  pid_t strace_ = -1;
  std::string log_;
};
