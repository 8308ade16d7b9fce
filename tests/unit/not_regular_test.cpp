// What is not a regular file where a saved game is named (a FIFO, or a link to one) is
// refused without being opened: opening a FIFO or a device can wait, or act.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/cli_run.h"
#include "support/game_dir.h"

namespace {

// Whether anything opened the file watched by `fd` since the watch began.
bool Opened(int fd) {
  alignas(inotify_event) char buffer[4096];
  bool opened = false;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      opened = opened || (e->mask & IN_OPEN);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return opened;
}

TEST(NotRegular, AFifoIsRefusedUnopenedByShowAndSet) {
  GameDir d;
  const std::string fifo = d.File("PIRATES0.SAV");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("PIRATES0.SAV", d.File("PIRATES1.SAV"));
  const std::vector<std::vector<std::string>> commands = {
      {"--show", fifo}, {"--show", d.File("PIRATES1.SAV")}, {"--set", fifo, "men=31"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_FALSE(Opened(watch));
    close(watch);
  }
}

} // namespace
