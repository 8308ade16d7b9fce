// `make bench`: the editor beside the floor (the least SDL2 program with the same window) on
// one display, its own Xvfb when there is none. Both are driven as a user drives them, through
// the X server, and measured from outside: wake-ups and CPU on every waiting screen, key to
// first visible change, exec to first frame, memory, CPU while the pointer moves, and the
// file-system calls of a slot scan and of a SAVE. Prints one Markdown table; fails nothing.
// Usage: bench [seconds per measurement, default 3]
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file_calls.h"
#include "own_xvfb.h"
#include "platform/sdl/sdl_host.h"
#include "proc_stats.h"
#include "x_driver.h"

namespace {

std::string Here() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string s(path, static_cast<size_t>(n));
  return s.substr(0, s.rfind('/'));
}

pid_t Launch(const std::string& program, const char* argument, const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Ends a child that is still running after `seconds`.
void Reap(pid_t pid, double seconds, int signal = SIGKILL) {
  double end = MonotonicSeconds() + seconds;
  while (MonotonicSeconds() < end) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    SleepSeconds(0.02);
  }
  kill(pid, signal);
  waitpid(pid, nullptr, 0);
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Idle {
  double wakeups = 0, cpu = 0;
};

struct Figures {
  std::map<std::string, Idle> screens;
  double firstFrame = -1, keyToChange = -1;
  ProcMemory memory;
  Idle motion;
  int scanCalls = -1, saveCalls = -1;
  std::map<std::string, int> scanByCall, saveByCall;
};

// The editor on one screen and the idle floor over the same seconds, so a busy moment of the
// machine weighs on both.
void MeasureScreen(const char* name, pid_t editor, pid_t floor, double seconds,
                   Figures& editorFigures, Figures& floorFigures) {
  ProcSample a = SampleProcess(editor), fa = SampleProcess(floor);
  SleepSeconds(seconds);
  ProcSample b = SampleProcess(editor), fb = SampleProcess(floor);
  editorFigures.screens[name] = {WakeupsPerSecond(a, b), CpuPercent(a, b)};
  floorFigures.screens[name] = {WakeupsPerSecond(fa, fb), CpuPercent(fa, fb)};
}

Idle MeasureMotion(XDriver& x, pid_t pid, double seconds) {
  ProcSample a = SampleProcess(pid);
  x.MoveInCircles(seconds, 60);
  ProcSample b = SampleProcess(pid);
  return {WakeupsPerSecond(a, b), CpuPercent(a, b)};
}

// Exec to first frame, seven times (a busy machine scatters single starts); the last run stays
// up.
pid_t Start(XDriver& x, const std::string& program, const char* argument, const std::string& dir,
            double& firstFrame) {
  std::vector<double> times;
  pid_t pid = -1;
  constexpr int Runs = 7;
  for (int run = 0; run < Runs; ++run) {
    double t0 = MonotonicSeconds();
    pid = Launch(program, argument, dir);
    double ms = x.WaitFirstFrame(pid, t0, 15);
    if (ms < 0) {
      std::fprintf(stderr, "bench: no window from %s\n", program.c_str());
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    times.push_back(ms);
    if (run < Runs - 1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      SleepSeconds(0.3);
    }
  }
  firstFrame = Median(times);
  return pid;
}

const char* const ScreenNames[] = {"opening screen", "main screen",   "fame screen",
                                   "alter screen",   "save question", "credits screen"};

// The floor's own figures; it stays up, idle under the editor's window, for the screens'.
pid_t RunFloor(XDriver& x, const std::string& here, bool gpu, double seconds, Figures& f) {
  pid_t pid = Start(x, here + "/bench_floor", gpu ? "gpu" : "surface", "", f.firstFrame);
  if (pid < 0) return -1;
  SleepSeconds(0.5);
  f.memory = ReadMemory(pid);
  std::vector<double> keys;
  for (int i = 0; i < 10; ++i) {
    keys.push_back(x.KeyToChange(XK_space, 2));
    SleepSeconds(0.3);
  }
  f.keyToChange = Median(keys);
  f.motion = MeasureMotion(x, pid, seconds);
  return pid;
}

bool RunEditor(XDriver& x, const std::string& here, double seconds, pid_t floorPid, Figures& f,
               Figures& floor) {
  char dirTemplate[] = "/tmp/qm-bench-XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) return false;
  std::string dir = dirTemplate;
  std::string demo = here + "/make_demo " + dir + " >/dev/null";
  if (std::system(demo.c_str()) != 0) return false;

  pid_t pid = Start(x, here + "/quartermaster", nullptr, dir, f.firstFrame);
  if (pid < 0) return false;
  SleepSeconds(0.5);
  MeasureScreen("opening screen", pid, floorPid, seconds, f, floor);
  x.Tap(XK_space);
  SleepSeconds(1.5);
  MeasureScreen("main screen", pid, floorPid, seconds, f, floor);
  f.memory = ReadMemory(pid);

  // FAME's press is the first change a key makes; any key brings the main screen back.
  std::vector<double> keys;
  for (int i = 0; i < 10; ++i) {
    keys.push_back(x.KeyToChange(XK_f, 2));
    SleepSeconds(0.8);
    x.Tap(XK_space);
    SleepSeconds(0.8);
  }
  f.keyToChange = Median(keys);
  x.Tap(XK_f);
  SleepSeconds(1.0);
  MeasureScreen("fame screen", pid, floorPid, seconds, f, floor);
  x.Tap(XK_space);
  SleepSeconds(1.0);

  // A scan: back from the hall of fame, the main screen lists the slots again.
  FileCallCounter scan;
  if (scan.Start(pid, dir + "/scan.strace")) {
    x.Tap(XK_f);
    SleepSeconds(1.0);
    x.Tap(XK_space);
    SleepSeconds(1.5);
    f.scanCalls = scan.Stop(f.scanByCall);
  }
  f.motion = MeasureMotion(x, pid, seconds);

  x.Tap(XK_0); // load slot 0
  SleepSeconds(2.0);
  x.Tap(XK_a);
  SleepSeconds(1.2);
  MeasureScreen("alter screen", pid, floorPid, seconds, f, floor);
  x.Click(188, 140); // one more man: the game is changed
  SleepSeconds(0.8);
  x.Tap(XK_Escape);
  SleepSeconds(1.5);
  x.Tap(XK_1); // another slot: the question comes first
  SleepSeconds(1.2);
  MeasureScreen("save question", pid, floorPid, seconds, f, floor);
  x.Tap(XK_n);
  SleepSeconds(2.0);

  FileCallCounter save;
  if (save.Start(pid, dir + "/save.strace")) {
    x.Tap(XK_s);
    SleepSeconds(1.5);
    f.saveCalls = save.Stop(f.saveByCall);
  }
  x.Tap(XK_x);
  SleepSeconds(1.2);
  MeasureScreen("credits screen", pid, floorPid, seconds, f, floor);
  x.Tap(XK_space);
  Reap(pid, 5);
  std::string clean = "rm -rf " + dir;
  if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "bench: %s left behind\n", dir.c_str());
  return true;
}

void PrintRow(const char* measure, double editor, double floor, const char* format,
              const char* target) {
  char e[32], fl[32], ratio[32] = "—";
  std::snprintf(e, sizeof e, format, editor);
  std::snprintf(fl, sizeof fl, format, floor);
  if (floor > 0) std::snprintf(ratio, sizeof ratio, "%.2f", editor / floor);
  std::printf("| %s | %s | %s | %s | %s |\n", measure, e, fl, ratio, target);
}

std::string Breakdown(const std::map<std::string, int>& byCall) {
  std::string s;
  for (const auto& [name, n] : byCall)
    s += (s.empty() ? "" : ", ") + name + " " + std::to_string(n);
  return s;
}

} // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 3;
  if (seconds <= 0) seconds = 3;
  OwnXvfb xvfb;
  bool own = false;
  if (std::getenv("DISPLAY") == nullptr) {
    if (!xvfb.Start()) {
      std::fprintf(stderr, "bench: no DISPLAY, and Xvfb could not be started\n");
      return 1;
    }
    own = true;
  }
  XDriver x;
  if (!x.Open()) {
    std::fprintf(stderr, "bench: the display lacks the XTest or Damage extension\n");
    return 1;
  }
  std::string here = Here();
  std::string plan = SdlHost::PlannedPresenterDescription();
  bool gpu = plan.rfind("GPU", 0) == 0;
  std::printf("display %s%s; the editor plans: %s; the floor presents through %s\n",
              std::getenv("DISPLAY"), own ? " (own Xvfb)" : "", plan.c_str(),
              gpu ? "the GPU renderer" : "the window surface");
  std::fflush(stdout);

  Figures floor, editor;
  pid_t floorPid = RunFloor(x, here, gpu, seconds, floor);
  bool ran = floorPid > 0 && RunEditor(x, here, seconds, floorPid, editor, floor);
  if (floorPid > 0) {
    kill(floorPid, SIGTERM);
    Reap(floorPid, 5);
  }
  if (!ran) {
    std::fprintf(stderr, "bench: a run failed\n");
    return 1;
  }

  std::printf("\n| measure | editor | floor | ratio | target |\n|---|---|---|---|---|\n");
  for (const char* name : ScreenNames) {
    std::string w = std::string("wake-ups/s, ") + name;
    std::string c = std::string("CPU %, ") + name;
    PrintRow(w.c_str(), editor.screens[name].wakeups, floor.screens[name].wakeups, "%.1f",
             "≤ 1.1 ×");
    PrintRow(c.c_str(), editor.screens[name].cpu, floor.screens[name].cpu, "%.2f", "≤ 1.1 ×");
  }
  PrintRow("key → first visible change, median of 10 (ms)", editor.keyToChange, floor.keyToChange,
           "%.1f", "≤ 1.5 ×");
  PrintRow("exec → first frame, median of 7 (ms)", editor.firstFrame, floor.firstFrame, "%.0f",
           "≤ 1.2 ×");
  PrintRow("resident memory (MB)", editor.memory.residentMb, floor.memory.residentMb, "%.1f",
           "≤ 1.3 ×");
  PrintRow("threads", editor.memory.threads, floor.memory.threads, "%.0f", "—");
  PrintRow("CPU % while the pointer moves at 60 Hz", editor.motion.cpu, floor.motion.cpu, "%.2f",
           "≤ 1.2 ×");
  PrintRow("wake-ups/s while the pointer moves at 60 Hz", editor.motion.wakeups,
           floor.motion.wakeups, "%.1f", "—");
  std::printf("| file-system calls of one slot scan | %d | — | — | ≤ 25 |\n", editor.scanCalls);
  std::printf("| file-system calls of one SAVE and its rescan | %d | — | — | ≤ 12 + scan |\n",
              editor.saveCalls);
  std::printf("\nscan: %s\nSAVE: %s\n", Breakdown(editor.scanByCall).c_str(),
              Breakdown(editor.saveByCall).c_str());
  return 0;
}
