/*
 * Reads another process's CPU clock and its files under /proc. The CPU time and switch counts are
 * running totals, so a caller takes two samples and passes them, earlier first, to the rate
 * functions, which divide the growth by the monotonic time between. What cannot be read stays at
 * its default.
 */
#include "proc_stats.h"

#include <unistd.h>

#include <climits>

#include <dirent.h>
#include <fstream>
#include <string>
#include <time.h>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// How often one thread went to sleep: its voluntary context switches. (Being preempted by
// the other programs of a busy machine is no wake-up of its own.)
long long Switches(const std::string& statusPath) {
  std::ifstream in(statusPath);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      return std::stoll(line.substr(line.find(':') + 1));
  // A thread that ended after the directory was listed has no file left and adds nothing.
  return 0;
}

} // namespace

ProcSample SampleProcess(pid_t pid) {
  ProcSample s;
  s.seconds = Now();
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &t) == 0)
    s.cpuMs = t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') s.switches += Switches(tasks + "/" + e->d_name + "/status");
    closedir(dir);
  }
  return s;
}

double WakeupsPerSecond(const ProcSample& from, const ProcSample& to) {
  double span = to.seconds - from.seconds;
  return span > 0 ? (to.switches - from.switches) / span : 0;
}

double CpuPercent(const ProcSample& from, const ProcSample& to) {
  double span = to.seconds - from.seconds;
  // Milliseconds per second are tenths of a percent: 50 ms of CPU over 2 s gives 50 / 20 = 2.5.
  return span > 0 ? (to.cpuMs - from.cpuMs) / (span * 10) : 0;
}

ProcMemory ReadMemory(pid_t pid) {
  ProcMemory m;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The kernel writes kB, so 20480 becomes 20; stod skips the blanks before the number and stops
    // at the unit.
    if (line.rfind("VmRSS:", 0) == 0) m.residentMb = std::stod(line.substr(6)) / 1024;
    if (line.rfind("VmHWM:", 0) == 0) m.peakMb = std::stod(line.substr(6)) / 1024;
    if (line.rfind("Threads:", 0) == 0) m.threads = std::stoi(line.substr(8));
  }
  return m;
}

std::string OwnDirectory() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string s(path, static_cast<size_t>(n));
  return s.substr(0, s.rfind('/'));
}
