// Part of `make bench`: the command lines on a saved game of 9000 bytes (--show, --show --json,
// --diff of two, --fields of it, --version) and the completion of a field name on it in bash,
// zsh and fish (the shell itself included), each run as a whole process the way a shell runs it,
// by turns with `xxd FILE > /dev/null`. Prints one Markdown table; fails nothing.
// Usage: bench_commands [runs of each, default 40]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "proc_stats.h"
#include "savegen/save_builder.h"

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// One run with standard output to /dev/null, in milliseconds; -1 when it could not run.
double Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = (Now() - start) * 1000;
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? ms : -1;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The medians of `args` and of `floor`, run by turns so that both meet the same load of a
// shared machine; -1 for one that could not run.
std::pair<double, double> Medians(const std::vector<std::string>& args,
                                  const std::vector<std::string>& floor, int runs) {
  std::vector<double> times, floorTimes;
  for (int i = 0; i < runs; ++i) {
    const double ms = Run(args), floorMs = Run(floor);
    if (ms < 0 || floorMs < 0) return {ms < 0 ? -1 : 0, floorMs < 0 ? -1 : 0};
    times.push_back(ms);
    floorTimes.push_back(floorMs);
  }
  return {Median(times), Median(floorTimes)};
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  char dir[] = "/tmp/qm_bench_commands_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  const std::string a = std::string(dir) + "/PIRATES7.SAV", b = std::string(dir) + "/PIRATES7.BAK";
  GameSpec game = DemoGame(7);
  game.size = 9000;
  WriteFile(b, BuildSave(game));
  game.men = static_cast<int16_t>(game.men + 10);
  game.towns[3].gold = static_cast<int16_t>(game.towns[3].gold + 1);
  WriteFile(a, BuildSave(game));

  const std::string editor = OwnDirectory() + "/quartermaster";
  // fish finds the program by its name, in a directory of its own.
  if (symlink(editor.c_str(), (std::string(dir) + "/quartermaster").c_str()) != 0) return 1;
  const struct {
    const char* measure;
    std::vector<std::string> args;
    int share = 1; // the whole run is this many of what is measured
  } commands[] = {
      {"--show of a 9000-byte save", {editor, "--show", a}},
      {"--show --json of it", {editor, "--show", "--json", a}},
      {"--diff of two", {editor, "--diff", b, a}},
      {"--fields of it", {editor, "--fields", a}},
      {"--version", {editor, "--version"}},
      // What a Tab after `--set FILE town.` costs in a running bash: the completion and its
      // --fields, twenty times in one bash, a twentieth of the whole.
      {"bash completing a town's field on it, one Tab",
       {"bash", "--norc", "-c",
        ". \"$0\"; COMP_LINE=\"$1 --set $2 town.\"; COMP_POINT=${#COMP_LINE}; "
        "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do _quartermaster; done",
        QM_BASH_COMPLETION, editor, a},
       20},
      // The same in zsh, with the completion system's compadd and compset standing in as
      // functions that take the candidates, and in fish through `complete -C`.
      {"zsh completing a town's field on it, one Tab",
       {"zsh", "-f", "-c",
        "compadd() { :; }; compset() { :; }; words=($1 --set $2 town.); CURRENT=4; . \"$0\"; "
        "for i in {1..19}; do _quartermaster; done",
        QM_ZSH_COMPLETION, editor, a},
       20},
      {"fish completing a town's field on it, one Tab",
       {"fish", "--no-config", "-c",
        "set PATH $argv[1] $PATH; source $argv[2]; "
        "for i in (seq 20); complete -C \"quartermaster --set $argv[3] town.\" >/dev/null; end",
        dir, QM_FISH_COMPLETION, a},
       20},
  };
  std::printf(
      "\n| measure, median of %d runs (ms) | quartermaster | xxd FILE > /dev/null | ratio | "
      "target |\n|---|---|---|---|---|\n",
      runs);
  for (const auto& c : commands) {
    const auto [whole, xxd] = Medians(c.args, {"xxd", a}, runs);
    const double ms = whole / c.share;
    if (ms < 0 || xxd <= 0)
      std::printf("| %s | did not run | %.2f | — | ≤ 2 × |\n", c.measure, xxd);
    else
      std::printf("| %s | %.2f | %.2f | %.2f | ≤ 2 × |\n", c.measure, ms, xxd, ms / xxd);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
  std::remove((std::string(dir) + "/quartermaster").c_str());
  rmdir(dir);
  return 0;
}
