#include "sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <limits>
#include <strings.h>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "../graphics/icon.h"
#include "../local_time.h"
#include "../posix_signals.h"
#include "../posix_terminal.h"
#include "display_fd.h"
#include "key_map.h"
#include "sdl_cursor.h"
#include "sdl_present.h"
#include "signal_wakeup.h"
#include "window_map.h"
#include "x11_window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int W = Framebuffer::Width, H = Framebuffer::Height;

// Error codes of OpenWindow besides -2 (no graphics hardware).
constexpr int NoWindow = -11, NoRenderer = -12;

// How long after opening the window a frame the window manager puts on still chooses the
// first scale again.
constexpr int64_t FrameWaitMs = 3000;

// The longest sleep where nothing but time can end it: the text screen's, and SDL's event wait's
// when no thread can wake it on a stop signal, which is then seen within a quarter of a second.
constexpr int64_t LongestSleepMs = 250;
constexpr auto RecentDrain = std::chrono::milliseconds(1);

// True when `name` is one of the comma-separated drivers in `request`.
bool Requested(const char* request, const char* name) {
  if (request == nullptr) return false;
  size_t length = std::strlen(name);
  for (const char* p = request; *p != 0;) {
    const char* end = std::strchr(p, ',');
    size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n == length && strncasecmp(p, name, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

// SDL falls back to a driver that shows nothing when no display is reachable; a run nobody can
// see counts as having no graphics hardware unless the user asked for that driver.
bool InvisibleDriverNobodyAskedFor() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  bool invisible = strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0;
  return invisible && !Requested(SDL_GetHint(SDL_HINT_VIDEODRIVER), driver);
}

// Nothing names a display or a driver: there is nothing to show a window on. Asking SDL
// anyway would let its drivers print their own complaints before the one line of ours.
bool NoDisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"})
    if (const char* v = std::getenv(name); v != nullptr && *v != 0) return false;
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return driver == nullptr || *driver == 0;
}

// Why SDL ended on a driver that shows nothing: the display named could not be reached.
std::string UnreachedDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v != nullptr && *v != 0)
      return std::string("no display: cannot reach ") + name + "=" + v;
  return "no display: SDL found only a driver that shows nothing";
}

// Forwards input to the platform and notes whether any arrived during this wait.
class NotingSink final : public InputSink {
public:
  explicit NotingSink(InputSink& to) : to_(to) {}
  bool delivered = false;

  void KeyStroke(uint8_t character, uint8_t scan) override {
    delivered = true;
    to_.KeyStroke(character, scan);
  }
  void PointerMoved(int x, int y) override { to_.PointerMoved(x, y); }
  void ButtonPressed(int x, int y, int buttons) override {
    delivered = true;
    to_.ButtonPressed(x, y, buttons);
  }
  void WheelTurned(int notches) override {
    delivered = true;
    to_.WheelTurned(notches);
  }
  void CloseRequested() override {
    delivered = true;
    to_.CloseRequested();
  }
  void SignalReceived(int signal) override { to_.SignalReceived(signal); }
  bool InputPending() const override { return to_.InputPending(); }

private:
  InputSink& to_;
};

// Sleeps until the display's connection has something to read, a stop signal arrives or `span`
// milliseconds have passed; a span past int's range sleeps with no time-out.
void SleepOnDisplay(int displayFd, int64_t span) {
  const int signals = PosixSignals::ArrivalFd();
  pollfd fds[] = {{displayFd, POLLIN, 0}, {signals, POLLIN, 0}};
  const int timeout =
      span >= std::numeric_limits<int>::max() ? -1 : static_cast<int>(std::max<int64_t>(span, 0));
  if (poll(fds, signals >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) {
    char bytes[16];
    while (read(signals, bytes, sizeof bytes) > 0) {
    }
  }
}

int ButtonBit(uint8_t button) {
  return button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0;
}

bool IsAltEnter(const SDL_KeyboardEvent& key) {
  SDL_Scancode code = key.keysym.scancode;
  return (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
         (key.keysym.mod & KMOD_ALT) != 0;
}

} // namespace

// The program's icon as an SDL surface, in the default colours; nullptr when out of memory.
SDL_Surface* IconSurface() {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, Icon::Size, Icon::Size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < Icon::Size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < Icon::Size; ++x) {
      IconPixel p = Icon::At(x, y);
      row[x] = uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
    }
  }
  return s;
}

struct SdlHost::Window {
  WindowOptions options;
  std::string title = "Quartermaster";
  std::string failure; // why the last OpenWindow failed
  const Framebuffer* screen = nullptr;
  const PointerState* pointer = nullptr;
  SteadyClock::time_point start;
  SteadyClock::time_point drained; // when the events were last taken
  int32_t startTimeOfDay = 0;

  SDL_Window* window = nullptr;
  Presenter presenter;
  SystemPointer cursor;
  WindowView view;
  KeyTranslator keys;
  // The X connection's descriptor, where the wait sleeps itself; -1: it sleeps in SDL's wait,
  // which `wakeup` ends on a stop signal.
  int displayFd = -1;
  SignalWakeup wakeup;
  int buttonsHeld = 0;
  bool overPicture = false;

  // The first scale, chosen again once the window manager's frame is known, until this time;
  // for a window that opened full screen, when it first leaves it.
  int scale = 1;
  int64_t fitUntil = -1;
  bool fitOnLeaving = false;
  // Without a window manager nobody makes the window full screen: the window covers the
  // display itself, and goes back to `windowed`.
  bool managed = true;
  bool ownFullScreen = false;
  SDL_Rect windowed{};

  // What the window shows now.
  bool stale = true; // exposed, resized or never drawn
  uint64_t shownVersion = 0;
  int64_t presents = 0;
  // The X server sends no pointer motion: a press asks it where the pointer is.
  bool noMotion = false;

  int64_t Millis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start)
        .count();
  }

  void UpdateView() { presenter.UpdateView(view); }

  // The pointer is the system's cursor: its moves need no frame.
  bool Changed() const { return stale || screen->Version() != shownVersion; }

  void Present() {
    UpdateView();
    if (presenter.Present(*screen, view.picture, stale)) ++presents;
    stale = false;
    shownVersion = screen->Version();
  }

  // The cursor is made after the frame, so making it never delays the first one.
  void PresentIfChanged() {
    if (Changed()) Present();
    cursor.SetScale(view.picture.w / W);
    cursor.Update(overPicture, pointer->Visible());
  }

  void ShowCursorOverBorder(bool inside) {
    overPicture = inside;
    cursor.Update(overPicture, pointer->Visible());
  }

  FramebufferPoint Map(int wx, int wy) {
    FramebufferPoint p = WindowToFramebuffer(view, wx, wy);
    ShowCursorOverBorder(p.inside);
    return p;
  }

  // SDL hands an X server the title in the locale's encoding: outside a UTF-8 locale it
  // garbles WM_NAME and leaves _NET_WM_NAME, which desktops show, as it was. Both are set
  // again as the conventions define them.
  void ShowTitle() {
    SDL_SetWindowTitle(window, title.c_str());
    SetX11Title(window, title);
  }

  bool FullScreen() const {
    if (!managed) return ownFullScreen;
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  void SetFullScreen(bool on) {
    fitUntil = on || !fitOnLeaving ? -1 : Millis() + FrameWaitMs;
    if (!on) fitOnLeaving = false;
    stale = true;
    if (managed) {
      SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    if (on == ownFullScreen) return;
    ownFullScreen = on;
    if (on) {
      SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
      SDL_GetWindowSize(window, &windowed.w, &windowed.h);
      SDL_Rect display{0, 0, W, H};
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display);
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
    } else {
      SDL_SetWindowSize(window, windowed.w, windowed.h);
      SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
  }

  void ToggleFullScreen() { SetFullScreen(!FullScreen()); }

  // The window manager puts its frame on after the window is shown, and says how large it is
  // only then: once it has, the first scale is chosen again, so that window and frame fit the
  // usable area. A window the user or the manager has sized meanwhile keeps its size.
  void FitToFrame() {
    if (fitUntil < 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    bool known = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
                 top + left + bottom + right > 0;
    if (!known) {
      if (Millis() > fitUntil) fitUntil = -1;
      return;
    }
    fitUntil = -1;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_Rect usable{0, 0, W, H};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (width != W * scale || height != H * scale ||
        SDL_GetDisplayUsableBounds(display, &usable) != 0)
      return;
    int fits = FirstWindowScale(usable.w, usable.h, left + right, top + bottom);
    if (fits >= scale) return;
    scale = fits;
    SDL_SetWindowSize(window, W * scale, H * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    stale = true;
  }

  void Handle(const SDL_Event& e, InputSink& sink) {
    if (e.type == SDL_KEYDOWN && IsAltEnter(e.key)) {
      keys.Flush(sink);
      if (e.key.repeat == 0) ToggleFullScreen();
      return;
    }
    keys.Feed(e, sink);
    switch (e.type) {
    case SDL_QUIT: sink.CloseRequested(); break;
    case SDL_MOUSEMOTION: {
      FramebufferPoint p = Map(e.motion.x, e.motion.y);
      sink.PointerMoved(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (int bit = ButtonBit(e.button.button)) {
        buttonsHeld |= bit;
        int x = e.button.x, y = e.button.y;
        if (noMotion) X11PointerInWindow(window, x, y);
        FramebufferPoint p = Map(x, y);
        sink.ButtonPressed(p.x, p.y, buttonsHeld);
      }
      break;
    case SDL_MOUSEBUTTONUP: buttonsHeld &= ~ButtonBit(e.button.button); break;
    case SDL_MOUSEWHEEL: {
      // Away from the user is positive, whichever way the system scrolls.
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches != 0) sink.WheelTurned(notches);
      break;
    }
    case SDL_WINDOWEVENT:
      FitToFrame();
      switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateView(); [[fallthrough]];
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESTORED: stale = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: buttonsHeld = 0; break;
      default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET: stale = true; break;
    case SDL_RENDER_DEVICE_RESET:
      presenter.DeviceReset();
      stale = true;
      break;
    default: break;
    }
  }

  // Takes every waiting event. A held keypad key gets one more pump for its text, which an
  // input method may send a little later, before it counts as a cursor key.
  void Drain(InputSink& sink) {
    SDL_Event e;
    for (;;) {
      while (SDL_PollEvent(&e)) Handle(e, sink);
      if (!keys.Holding()) return;
      if (!SDL_PollEvent(&e)) {
        keys.Flush(sink);
        return;
      }
      Handle(e, sink);
    }
  }

  void Close() {
    wakeup.Stop();
    displayFd = -1;
    presenter.Close();
    cursor.Close();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    keys = {};
    buttonsHeld = 0;
    overPicture = false;
    stale = true;
    fitUntil = -1;
    fitOnLeaving = false;
    ownFullScreen = false;
  }
};

SdlHost::SdlHost(WindowOptions options) : window_(std::make_unique<Window>()) {
  window_->options = options;
  // The stop signals end the program; SDL must not turn them into a close of the window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  PosixSignals::CatchStopSignals();
  auto wall = std::chrono::system_clock::now();
  window_->start = SteadyClock::now();
  window_->startTimeOfDay = LocalMillisOfDay(wall);
}

SdlHost::~SdlHost() {
  CloseWindow();
  SDL_Quit();
}

void SdlHost::Attach(const Framebuffer& screen, const PointerState& pointer) {
  window_->screen = &screen;
  window_->pointer = &pointer;
}

int SdlHost::OpenWindow() {
  Window& w = *window_;
  if (w.window) return 0;
  w.failure.clear();
  if (w.screen == nullptr || w.pointer == nullptr) return NoWindow;
  if (NoDisplayNamed()) {
    w.failure = "no display: DISPLAY is not set";
    return -2;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    w.failure = std::string("no display: ") + SDL_GetError();
    return -2;
  }
  if (InvisibleDriverNobodyAskedFor()) {
    w.failure = UnreachedDisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return -2;
  }

  // The scale asked for, or the largest whole-number scale that fits the desktop.
  SDL_Rect usable{0, 0, W, H};
  bool fitting = w.options.scale <= 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0;
  w.scale = fitting ? FirstWindowScale(usable.w, usable.h, 0, 0) : std::max(1, w.options.scale);
  // Hidden until it is known who makes it full screen.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  w.window = SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(0), W * w.scale, H * w.scale, flags);
  if (w.window == nullptr) {
    w.failure = std::string("no window: ") + SDL_GetError();
    w.Close();
    return NoWindow;
  }
  SDL_SetWindowMinimumSize(w.window, W, H);
  w.ShowTitle();
  if (SDL_Surface* icon = IconSurface()) {
    SDL_SetWindowIcon(w.window, icon);
    SDL_FreeSurface(icon);
  }
  SetX11Icons(w.window);
  w.managed = HasWindowManager(w.window);
  if (w.options.fullScreen) w.SetFullScreen(true);
  SDL_ShowWindow(w.window);
  if (fitting && !w.options.fullScreen) {
    w.fitUntil = w.Millis() + FrameWaitMs;
    w.FitToFrame();
  }
  w.fitOnLeaving = fitting && w.options.fullScreen;
  if (!w.presenter.Open(w.window)) {
    w.failure = std::string("no renderer: ") + SDL_GetError();
    w.Close();
    return NoRenderer;
  }
  SDL_StartTextInput();
  // After the renderer, which may have made the X window anew for GL.
  w.noMotion = StopX11Motion(w.window);
  w.UpdateView();
  w.displayFd = DisplayFd(w.window);
  if (w.displayFd < 0) w.wakeup.Start();

  // Where the real pointer is now decides whether the system cursor shows.
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  w.overPicture = WindowToFramebuffer(w.view, mx, my).inside;
  // The first frame goes out at the first wait, with the program's first picture on it.
  return 0;
}

void SdlHost::CloseWindow() {
  if (window_->window) window_->Close();
}

int64_t SdlHost::Millis() { return window_->Millis(); }

int32_t SdlHost::MillisOfDayAtStart() { return window_->startTimeOfDay; }

void SdlHost::Wait(int64_t deadline, InputSink& sink) {
  Window& w = *window_;
  if (int signal = PosixSignals::StopSignal()) {
    sink.SignalReceived(signal);
    return;
  }
  if (w.window == nullptr) {
    // The text screen has no input of ours to wait for: just let the time pass.
    int64_t now = w.Millis();
    if (deadline > now)
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::min(deadline - now, LongestSleepMs)));
    return;
  }
  // A poll right after a wait finds nothing new that the next wait would not find at once;
  // the screen loops poll twice after every wait.
  bool poll = deadline <= w.Millis();
  if (poll && SteadyClock::now() - w.drained < RecentDrain) {
    w.PresentIfChanged();
    return;
  }
  NotingSink noting(sink);
  if (poll) {
    w.Drain(noting);
    w.drained = SteadyClock::now();
  }
  for (;;) {
    if (int signal = PosixSignals::StopSignal()) {
      sink.SignalReceived(signal);
      return;
    }
    w.FitToFrame();
    w.PresentIfChanged();
    if (noting.delivered && noting.InputPending()) return;
    int64_t now = w.Millis();
    if (now >= deadline) return;
    if (w.displayFd >= 0) {
      // Everything that came is taken first: then nothing waits in Xlib's queue, unseen by
      // poll(). What it brought is presented, or returned, before any sleep.
      w.Drain(noting);
      w.drained = SteadyClock::now();
      if (w.Changed() || (noting.delivered && noting.InputPending())) continue;
      SleepOnDisplay(w.displayFd, deadline - now);
      continue;
    }
    // Asleep until an event or the deadline, and with no deadline until an event: motion only
    // moves the system's cursor, and a stop signal sends an event of its own (SignalWakeup).
    int64_t span = deadline - now;
    if (!w.wakeup.Running()) span = std::min(span, LongestSleepMs);
    const bool forever = span >= std::numeric_limits<int>::max();
    // One pump per sleep: the wait takes what is queued first, and the rest follows it.
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, forever ? -1 : static_cast<int>(span)) != 0;
    if (!got && forever) SDL_Delay(LongestSleepMs); // SDL failed to wait: never spin
    if (got) {
      w.Handle(e, noting);
      w.Drain(noting);
    }
    w.drained = SteadyClock::now();
  }
}

void SdlHost::WarpPointer(int x, int y) {
  Window& w = *window_;
  if (w.window == nullptr) return;
  WindowPoint p = FramebufferToWindow(w.view, x, y);
  SDL_WarpMouseInWindow(w.window, p.x, p.y);
}

void SdlHost::TermWrite(std::string_view bytes) { PosixTerminal::Write(bytes); }

int SdlHost::TermReadKey() { return PosixTerminal::ReadKey(); }

bool SdlHost::TermIsInteractive() { return PosixTerminal::IsInteractive(); }

void SdlHost::ErrorLine(std::string_view line) { PosixTerminal::ErrorLine(line); }

void SdlHost::SetTitle(std::string_view title) {
  window_->title.assign(title);
  if (window_->window) window_->ShowTitle();
}

std::string SdlHost::WindowFailure() const { return window_->failure; }

// As the XDG base directories say: a relative $XDG_STATE_HOME is to be ignored.
std::string SdlHost::StateDirectory() const {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
    return std::string(state) + "/quartermaster";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/state/quartermaster";
  return {};
}

int64_t SdlHost::Presents() const { return window_->presents; }

std::string SdlHost::PresenterDescription() const {
  const std::string& chosen = window_->presenter.Description();
  return chosen.empty() ? PlannedPresenterDescription() : chosen;
}

std::string SdlHost::PlannedPresenterDescription() {
  PresenterPlan plan = PlanPresenter();
  if (plan.surface) return "window surface (" + plan.why + ")";
  if (plan.why == "QM_RENDERER=gpu") return "GPU renderer (" + plan.why + ")";
  return "GPU renderer unless it is a software rasteriser (" + plan.why + ")";
}
