#pragma once

#include <string>
#include <sys/types.h>

// What the kernel says about another process: its CPU time (all threads), how often its
// threads went to sleep and woke (voluntary context switches), its resident memory and threads.
struct ProcSample {
  double cpuMs = 0;
  long long switches = 0;
  double seconds = 0; // monotonic clock at the sample
};

ProcSample SampleProcess(pid_t pid);
// Wake-ups per second and CPU in percent of one core between two samples.
double WakeupsPerSecond(const ProcSample& from, const ProcSample& to);
double CpuPercent(const ProcSample& from, const ProcSample& to);

struct ProcMemory {
  double residentMb = 0, peakMb = 0; // now, and the most since the start
  int threads = 0;
};
ProcMemory ReadMemory(pid_t pid);

// The directory of this process's own program, where the programs it measures are built.
std::string OwnDirectory();
