#include "file_calls.h"

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "x_driver.h"

namespace {

// Waiting and signalling on descriptors is no file-system work.
bool WaitingCall(const std::string& name) {
  return name == "poll" || name == "ppoll" || name == "select" || name == "pselect6" ||
         name.rfind("epoll", 0) == 0;
}

// The descriptor a call works on is not a file or a directory.
bool NotAFile(const std::string& args) {
  size_t open = args.find('<');
  if (open == std::string::npos || open > 24) return false; // a path, or no descriptor
  std::string what = args.substr(open + 1, 12);
  return what.rfind("socket:", 0) == 0 || what.rfind("pipe:", 0) == 0 ||
         what.rfind("anon_inode:", 0) == 0 || what.rfind("/dev/", 0) == 0;
}

} // namespace

FileCallCounter::~FileCallCounter() {
  if (strace_ > 0) {
    kill(strace_, SIGINT);
    waitpid(strace_, nullptr, 0);
  }
}

bool FileCallCounter::Start(pid_t pid, const std::string& log) {
  log_ = log;
  std::string target = std::to_string(pid);
  strace_ = fork();
  if (strace_ < 0) return false;
  if (strace_ == 0) {
    execlp("strace", "strace", "-f", "-y", "-qq", "-e", "trace=%file,%desc", "-o", log.c_str(),
           "-p", target.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  SleepSeconds(1.0); // attached to every thread by then
  int status = 0;
  return waitpid(strace_, &status, WNOHANG) == 0;
}

int FileCallCounter::Stop(std::map<std::string, int>& byCall) {
  if (strace_ <= 0) return -1;
  kill(strace_, SIGINT);
  waitpid(strace_, nullptr, 0);
  strace_ = -1;
  std::ifstream in(log_);
  std::string line;
  int total = 0;
  while (std::getline(in, line)) {
    // "PID name(args) = result"; a resumed call was counted where it began.
    size_t space = line.find(' ');
    if (space == std::string::npos || line.find("resumed>") != std::string::npos) continue;
    while (space < line.size() && line[space] == ' ') ++space;
    size_t paren = line.find('(', space);
    if (paren == std::string::npos) continue;
    std::string name = line.substr(space, paren - space);
    if (name.empty() || name[0] == '+' || name[0] == '-' || WaitingCall(name)) continue;
    if (NotAFile(line.substr(paren + 1))) continue;
    ++byCall[name];
    ++total;
  }
  return total;
}
