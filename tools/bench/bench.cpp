// `make bench`: the editor beside two floors, the least SDL2 programs with the same window,
// on one display, its own Xvfb when there is none: the floor polls every 33 ms, the limit
// waits with no time-out at all. All are driven as a user drives them, through the X server,
// and measured from outside: wake-ups and CPU on every waiting screen, key to first visible
// change, exec to first frame, memory, wake-ups and CPU while the pointer moves, and the
// file-system calls of a slot scan and of a SAVE. Prints one Markdown table; fails nothing.
// Usage: bench [seconds per measurement, default 3]
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

pid_t Launch(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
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

// The three programs the bench runs side by side: the editor, the floor that polls every
// 33 ms and the limit that waits with no time-out.
enum Program { Editor, Floor, Limit, Programs };
using AllFigures = std::array<Figures, Programs>;
using AllPids = std::array<pid_t, Programs>;

// The editor on one screen and the two floors, idle, over the same seconds, so a busy moment
// of the machine weighs on all three.
void MeasureScreen(const char* name, const AllPids& pids, double seconds, AllFigures& figures) {
  std::array<ProcSample, Programs> a, b;
  for (int p = 0; p < Programs; ++p) a[p] = SampleProcess(pids[p]);
  SleepSeconds(seconds);
  for (int p = 0; p < Programs; ++p) b[p] = SampleProcess(pids[p]);
  for (int p = 0; p < Programs; ++p)
    figures[p].screens[name] = {WakeupsPerSecond(a[p], b[p]), CpuPercent(a[p], b[p])};
}

Idle MeasureMotion(XDriver& x, pid_t pid, double seconds) {
  ProcSample a = SampleProcess(pid);
  x.MoveInCircles(seconds, 60);
  ProcSample b = SampleProcess(pid);
  return {WakeupsPerSecond(a, b), CpuPercent(a, b)};
}

// Exec to first frame, seven times (a busy machine scatters single starts); the last run stays
// up.
pid_t Start(XDriver& x, const std::string& program, const std::vector<std::string>& arguments,
            const std::string& dir, double& firstFrame) {
  std::vector<double> times;
  pid_t pid = -1;
  constexpr int Runs = 7;
  for (int run = 0; run < Runs; ++run) {
    double t0 = MonotonicSeconds();
    pid = Launch(program, arguments, dir);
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

// The screens in the order the run visits them; the opening screen and the credits end by
// themselves after their ten and twenty seconds, every other screen waits for input alone.
const char* const ScreenNames[] = {"opening screen", "main screen",   "fame screen", "alter screen",
                                   "towns screen",   "map screen",    "log screen",  "PATH field",
                                   "save question",  "credits screen"};
bool Timed(const std::string& screen) {
  return screen == "opening screen" || screen == "credits screen";
}

// A floor's own figures; it stays up, idle under the editor's window, for the screens'.
pid_t RunFloor(XDriver& x, const std::string& here, bool gpu, bool limit, double seconds,
               Figures& f) {
  std::vector<std::string> arguments{gpu ? "gpu" : "surface"};
  if (limit) arguments.push_back("wait");
  pid_t pid = Start(x, here + "/bench_floor", arguments, "", f.firstFrame);
  if (pid < 0) return -1;
  SleepSeconds(0.5);
  std::vector<double> keys;
  for (int i = 0; i < 10; ++i) {
    keys.push_back(x.KeyToChange(XK_space, 2));
    SleepSeconds(0.3);
  }
  f.keyToChange = Median(keys);
  f.motion = MeasureMotion(x, pid, seconds);
  f.memory = ReadMemory(pid);
  return pid;
}

// Opens a screen by its key, measures it beside the floors and leaves it with Esc.
void VisitScreen(XDriver& x, KeySym key, const char* name, const AllPids& pids, double seconds,
                 AllFigures& figures) {
  x.Tap(key);
  SleepSeconds(1.2);
  MeasureScreen(name, pids, seconds, figures);
  x.Tap(XK_Escape);
  SleepSeconds(1.5);
}

bool RunEditor(XDriver& x, const std::string& here, double seconds, AllPids& pids,
               AllFigures& figures) {
  char dirTemplate[] = "/tmp/qm-bench-XXXXXX";
  if (mkdtemp(dirTemplate) == nullptr) return false;
  std::string dir = dirTemplate;
  std::string demo = here + "/make_demo " + dir + " >/dev/null";
  if (std::system(demo.c_str()) != 0) return false;

  Figures& f = figures[Editor];
  pid_t pid = Start(x, here + "/quartermaster", {}, dir, f.firstFrame);
  if (pid < 0) return false;
  pids[Editor] = pid;
  SleepSeconds(0.5);
  MeasureScreen("opening screen", pids, seconds, figures);
  x.Tap(XK_space);
  SleepSeconds(1.5);
  MeasureScreen("main screen", pids, seconds, figures);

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
  MeasureScreen("fame screen", pids, seconds, figures);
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
  MeasureScreen("alter screen", pids, seconds, figures);
  x.Click(188, 140); // one more man: the game is changed
  SleepSeconds(0.8);
  x.Tap(XK_Escape);
  SleepSeconds(1.5);
  VisitScreen(x, XK_t, "towns screen", pids, seconds, figures);
  VisitScreen(x, XK_m, "map screen", pids, seconds, figures);
  VisitScreen(x, XK_o, "log screen", pids, seconds, figures);
  VisitScreen(x, XK_p, "PATH field", pids, seconds, figures);
  x.Tap(XK_1); // another slot: the question comes first
  SleepSeconds(1.2);
  MeasureScreen("save question", pids, seconds, figures);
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
  MeasureScreen("credits screen", pids, seconds, figures);
  // Every screen has been drawn: the peak is the run's.
  f.memory = ReadMemory(pid);
  x.Tap(XK_space);
  Reap(pid, 5);
  std::string clean = "rm -rf " + dir;
  if (std::system(clean.c_str()) != 0) std::fprintf(stderr, "bench: %s left behind\n", dir.c_str());
  return true;
}

std::string Format(const char* format, double value) {
  char s[32];
  std::snprintf(s, sizeof s, format, value);
  return s;
}

std::string Ratio(double editor, double other) {
  return other > 0 ? Format("%.2f", editor / other) : "—";
}

// One row: the three programs' figures, the editor's ratios to both floors, the target.
void PrintRow(const std::string& measure, const AllFigures& f,
              const std::function<double(const Figures&)>& figure, const char* format,
              const char* target) {
  const double e = figure(f[Editor]), fl = figure(f[Floor]), li = figure(f[Limit]);
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), Format(format, e).c_str(),
              Format(format, fl).c_str(), Format(format, li).c_str(), Ratio(e, fl).c_str(),
              Ratio(e, li).c_str(), target);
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
  std::string here = OwnDirectory();
  std::string plan = SdlHost::PlannedPresenterDescription();
  bool gpu = plan.rfind("GPU", 0) == 0;
  std::printf("display %s%s; the editor plans: %s; the floors present through %s\n",
              std::getenv("DISPLAY"), own ? " (own Xvfb)" : "", plan.c_str(),
              gpu ? "the GPU renderer" : "the window surface");
  std::fflush(stdout);

  AllFigures figures;
  AllPids pids{-1, -1, -1};
  pids[Floor] = RunFloor(x, here, gpu, false, seconds, figures[Floor]);
  if (pids[Floor] > 0) pids[Limit] = RunFloor(x, here, gpu, true, seconds, figures[Limit]);
  bool ran = pids[Limit] > 0 && RunEditor(x, here, seconds, pids, figures);
  for (int p : {Floor, Limit})
    if (pids[p] > 0) {
      kill(pids[p], SIGTERM);
      Reap(pids[p], 5);
    }
  if (!ran) {
    std::fprintf(stderr, "bench: a run failed\n");
    return 1;
  }

  std::printf("\n| measure | editor | floor | limit | ÷ floor | ÷ limit | target |\n"
              "|---|---|---|---|---|---|---|\n");
  for (const std::string screen : ScreenNames) {
    auto wakeups = [&](const Figures& f) { return f.screens.at(screen).wakeups; };
    auto cpu = [&](const Figures& f) { return f.screens.at(screen).cpu; };
    PrintRow("wake-ups/s, " + screen, figures, wakeups, "%.1f",
             Timed(screen) ? "one at its time-out" : "≤ 1");
    PrintRow("CPU %, " + screen, figures, cpu, "%.2f", "≤ 1.1 × limit");
  }
  PrintRow(
      "key → first visible change, median of 10 (ms)", figures,
      [](const Figures& f) { return f.keyToChange; }, "%.1f", "≤ 33: the next pass");
  PrintRow(
      "exec → first frame, median of 7 (ms)", figures,
      [](const Figures& f) { return f.firstFrame; }, "%.0f", "÷ floor ≤ 0.90, as before");
  PrintRow(
      "peak memory (MB)", figures, [](const Figures& f) { return f.memory.peakMb; }, "%.1f",
      "≤ 1.1 × floor");
  PrintRow(
      "resident memory at the end (MB)", figures,
      [](const Figures& f) { return f.memory.residentMb; }, "%.1f", "—");
  PrintRow(
      "threads", figures, [](const Figures& f) { return double(f.memory.threads); }, "%.0f", "—");
  PrintRow(
      "wake-ups/s while the pointer moves at 60 Hz", figures,
      [](const Figures& f) { return f.motion.wakeups; }, "%.1f", "≤ 0.1 × floor");
  PrintRow(
      "CPU % while the pointer moves at 60 Hz", figures,
      [](const Figures& f) { return f.motion.cpu; }, "%.2f", "≤ 1.1 × floor");
  const Figures& e = figures[Editor];
  std::printf("| file-system calls of one slot scan | %d | — | — | — | — | ≤ 25 |\n", e.scanCalls);
  std::printf(
      "| file-system calls of one SAVE and its rescan | %d | — | — | — | — | ≤ 12 + scan |\n",
      e.saveCalls);
  std::printf("\nscan: %s\nSAVE: %s\n", Breakdown(e.scanByCall).c_str(),
              Breakdown(e.saveByCall).c_str());
  return 0;
}
