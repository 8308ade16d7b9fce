// Measures the real window: start-up to the first presented frame, the CPU cost of idle
// waiting, heap allocations per polling cycle and the time to present a changed frame.
// Usage: bench_cycle [idle seconds, default 10]. Without DISPLAY and SDL_VIDEODRIVER it starts its
// own Xvfb (which must be installed).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <sys/resource.h>

#include "own_xvfb.h"
#include "platform/clock.h"
#include "platform/core.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_host.h"

// Every heap allocation of the process, SDL's and the X libraries' included. Outside the
// sanitizers we count at malloc (glibc lets a program supply it); under them, which own
// malloc, only C++ allocations are counted.
namespace {
std::atomic<uint64_t> allocations{0};
}

#if defined(__SANITIZE_ADDRESS__)
void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#else
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {

using Steady = std::chrono::steady_clock;

double MsSince(Steady::time_point t) {
  return std::chrono::duration<double, std::milli>(Steady::now() - t).count();
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// Something like a real screen: bands of every colour.
void DrawBands(Framebuffer& fb) {
  for (int y = 0; y < Framebuffer::Height; ++y)
    for (int x = 0; x < Framebuffer::Width; ++x) fb.Put(x, y, static_cast<uint8_t>((x / 40) & 15));
}

} // namespace

int main(int argc, char** argv) {
  int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (idleSeconds <= 0) idleSeconds = 10;

  OwnXvfb xvfb;
  bool ownDisplay = false;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    if (!xvfb.Start()) {
      std::fprintf(stderr, "bench: no DISPLAY, and Xvfb could not be started\n");
      return 1;
    }
    ownDisplay = true;
  }
  const char* display = std::getenv("DISPLAY");
  const char* renderer = std::getenv("SDL_RENDER_DRIVER");
  std::printf("display %s%s, SDL_RENDER_DRIVER=%s\n", display ? display : "(none)",
              ownDisplay ? " (own Xvfb)" : "", renderer ? renderer : "(default)");

  Steady::time_point started = Steady::now();
  SdlHost host;
  PlatformCore core(host);
  Events events(core);
  Keyboard keyboard(core);
  Clock clock(core);
  int opened = host.OpenWindow();
  if (opened != 0) {
    std::fprintf(stderr, "bench: OpenWindow gave %d\n", opened);
    return 1;
  }
  core.windowOpen = true;
  core.Poll();
  std::printf("start-up to first presented frame: %.1f ms, presenting through %s\n",
              MsSince(started), host.PresenterDescription().c_str());

  DrawBands(core.screen);
  events.InitEvents();
  core.Poll();

  // One screen-loop pass: wait 33 ms, read a mouse event, look for a key.
  TEvent event;
  auto pass = [&] {
    clock.Delay(33);
    events.GetMouseEvent(event);
    if (keyboard.KeyPressed()) keyboard.ReadKey();
  };
  for (int i = 0; i < 30; ++i) pass(); // settle: expose and focus events, first frames

  int64_t presents = host.Presents();
  uint64_t allocated = allocations.load();
  double cpu = CpuMs();
  Steady::time_point idleStart = Steady::now();
  int passes = 0;
  while (MsSince(idleStart) < idleSeconds * 1000.0) {
    pass();
    ++passes;
  }
  double wall = MsSince(idleStart);
  double idleCpu = CpuMs() - cpu;
  uint64_t idleAllocations = allocations.load() - allocated;
  std::printf("idle: %d passes of Delay(33) in %.0f ms, CPU %.1f ms (%.2f %% of a core), "
              "%lld frames presented\n",
              passes, wall, idleCpu, 100.0 * idleCpu / wall,
              static_cast<long long>(host.Presents() - presents));
  std::printf("heap allocations per polling cycle: %.3f (%llu in %d passes)\n",
              static_cast<double>(idleAllocations) / passes,
              static_cast<unsigned long long>(idleAllocations), passes);

  allocated = allocations.load();
  constexpr int Polls = 10'000;
  for (int i = 0; i < Polls; ++i) core.Poll();
  std::printf("heap allocations per Poll without sleeping: %.4f (%llu in %d)\n",
              static_cast<double>(allocations.load() - allocated) / Polls,
              static_cast<unsigned long long>(allocations.load() - allocated), Polls);

  // A changed frame each time: one pixel flips, the whole picture goes out.
  constexpr int Frames = 200;
  double worst = 0, total = 0;
  cpu = CpuMs();
  allocated = allocations.load();
  presents = host.Presents();
  for (int i = 0; i < Frames; ++i) {
    core.screen.Put(i % Framebuffer::Width, 200,
                    static_cast<uint8_t>(core.screen.Get(i, 200) ^ 15));
    Steady::time_point t = Steady::now();
    core.Poll();
    double ms = MsSince(t);
    total += ms;
    if (ms > worst) worst = ms;
  }
  double frameCpu = (CpuMs() - cpu) / Frames;
  std::printf("present a changed frame: %.2f ms mean, %.2f ms worst, %.2f ms CPU, "
              "%.2f heap allocations per frame (%lld frames presented)\n",
              total / Frames, worst, frameCpu,
              static_cast<double>(allocations.load() - allocated) / Frames,
              static_cast<long long>(host.Presents() - presents));

  host.CloseWindow();
  core.windowOpen = false;
  return 0;
}
