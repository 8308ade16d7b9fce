#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>

#include <csignal>
#include <fstream>
#include <limits>
#include <thread>
#include <unistd.h>

#include "platform/core.h"
#include "platform/sdl/sdl_host.h"

namespace {

// Sets (or, with nullptr, removes) an environment variable for one test.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

} // namespace

// With nothing to show on, SDL would silently pick its invisible driver: that is no graphics.
TEST(SdlHost, NoDisplayAndNoDriverAskedForIsNoGraphics) {
  ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
      driver("SDL_VIDEODRIVER", nullptr);
  SdlHost host;
  PlatformCore core(host);
  EXPECT_EQ(host.OpenWindow(), -2);
  EXPECT_EQ(host.Presents(), 0);
}

// The offscreen driver, asked for by name, opens; frames go out only when something changed.
TEST(SdlHost, PresentsOnlyChangedFrames) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), render("SDL_RENDER_DRIVER", "software"),
      accel("SDL_FRAMEBUFFER_ACCELERATION", "0"), display("DISPLAY", nullptr),
      forced("QM_RENDERER", nullptr);
  SdlHost host;
  PlatformCore core(host);
  ASSERT_EQ(host.OpenWindow(), 0);
  core.windowOpen = true;
  auto presentsAfterPoll = [&] {
    core.Poll();
    return host.Presents();
  };
  EXPECT_EQ(host.Presents(), 0) << "nothing drawn yet";
  int64_t first = presentsAfterPoll();
  EXPECT_EQ(first, 1) << "the first frame goes out at the first wait";
  EXPECT_EQ(presentsAfterPoll(), first);

  core.screen.Put(10, 10, 4);
  EXPECT_EQ(presentsAfterPoll(), first + 1) << "pixel changed";
  core.screen.Put(10, 10, 4);
  EXPECT_EQ(presentsAfterPoll(), first + 1) << "same value again";

  // The pointer is the system's cursor: showing or moving it sends no frame.
  core.pointer.x = 100;
  core.pointer.enabled = true;
  core.pointer.counter = 0;
  core.pointer.y = 300;
  EXPECT_EQ(presentsAfterPoll(), first + 1) << "pointer shown and moved";
  core.screen.SetDac(1, {1, 2, 3});
  EXPECT_EQ(presentsAfterPoll(), first + 2) << "palette changed";
  core.screen.Put(10, 10, 5);
  core.screen.Put(10, 10, 4);
  EXPECT_EQ(presentsAfterPoll(), first + 2) << "changed and changed back";
  EXPECT_EQ(host.PresenterDescription(), "window surface (SDL's software renderer asked for)");

  host.CloseWindow();
  core.windowOpen = false;
}

// The way to present, chosen before a window exists: the surface whenever SDL's renderer would
// be a software one; QM_RENDERER forces either.
TEST(SdlHost, PresenterPlanFollowsTheEnvironment) {
  struct Case {
    const char* forced;
    const char* renderDriver;
    const char* expected;
  } cases[] = {
      {"surface", nullptr, "window surface (QM_RENDERER=surface)"},
      {"GPU", "software", "GPU renderer (QM_RENDERER=gpu)"},
      {nullptr, "software", "window surface (SDL's software renderer asked for)"},
      {"nonsense", "software", "window surface (SDL's software renderer asked for)"},
  };
  for (const Case& c : cases) {
    ScopedEnv forced("QM_RENDERER", c.forced), driver("SDL_RENDER_DRIVER", c.renderDriver);
    EXPECT_EQ(SdlHost::PlannedPresenterDescription(), c.expected);
  }
}

// What the editor remembers goes where the XDG base directories say; a relative
// $XDG_STATE_HOME does not count.
TEST(SdlHost, StateDirectoryFollowsTheXdgBaseDirectories) {
  const struct {
    const char *stateHome, *home, *directory;
  } cases[] = {
      {"/x/state", "/home/ann", "/x/state/quartermaster"},
      {nullptr, "/home/ann", "/home/ann/.local/state/quartermaster"},
      {"", "/home/ann", "/home/ann/.local/state/quartermaster"},
      {"relative", "/home/ann", "/home/ann/.local/state/quartermaster"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    ScopedEnv state("XDG_STATE_HOME", c.stateHome), home("HOME", c.home);
    EXPECT_EQ(SdlHost().StateDirectory(), c.directory) << (c.stateHome ? c.stateHome : "unset");
  }
}

// The wheel's notches, away from the user positive also where the system scrolls the other way;
// a sideways turn is none.
TEST(SdlHost, WheelNotchesCountAwayFromTheUser) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), render("SDL_RENDER_DRIVER", "software"),
      display("DISPLAY", nullptr), forced("QM_RENDERER", nullptr);
  SdlHost host;
  PlatformCore core(host);
  ASSERT_EQ(host.OpenWindow(), 0);
  core.windowOpen = true;
  core.eventsOn = true;
  const struct {
    int x, y;
    Uint32 direction;
  } turns[] = {{0, 2, SDL_MOUSEWHEEL_NORMAL}, {0, 1, SDL_MOUSEWHEEL_FLIPPED}, {3, 0, 0}};
  for (const auto& t : turns) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = t.x;
    e.wheel.y = t.y;
    e.wheel.direction = t.direction;
    SDL_PushEvent(&e);
  }
  core.Poll();
  EXPECT_EQ(core.wheelNotches, 2 - 1);
  EXPECT_EQ(core.wheelTurns, 2u);
  host.CloseWindow();
  core.windowOpen = false;
}

// A stop signal ends a wait with no time limit also where the window's wait cannot sleep on the
// display's connection itself (here the offscreen driver): a thread of the window's ends it.
TEST(SdlHostDeathTest, AStopSignalEndsAWaitWithNoTimeLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), render("SDL_RENDER_DRIVER", "software"),
        display("DISPLAY", nullptr), forced("QM_RENDERER", nullptr);
    SdlHost host;
    PlatformCore core(host);
    if (host.OpenWindow() != 0) std::_Exit(2);
    core.windowOpen = true;
    // The signal comes once this thread sleeps in the wait (or, at the latest, before it).
    std::thread([main = getpid()] {
      const std::string stat = "/proc/self/task/" + std::to_string(main) + "/stat";
      for (int i = 0; i < 100'000; ++i) {
        std::ifstream in(stat);
        std::string pid, name, state;
        in >> pid >> name >> state;
        if (state == "S") break;
        std::this_thread::yield();
      }
      kill(main, SIGTERM);
    }).detach();
    try {
      core.Pump(std::numeric_limits<int64_t>::max());
    } catch (const ProgramHalt& halt) {
      std::_Exit(halt.code);
    }
    std::_Exit(1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(128 + SIGTERM), "");
}
