#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "../host.h"

// The real window: SDL2 video, the picture scaled by whole numbers with black borders, our
// pointer as the system's cursor, and the real terminal for the text screen. Its header keeps
// SDL out, so the program can create it without SDL's include path.
struct WindowOptions {
  bool fullScreen = false;
  int scale = 0; // a whole multiple of 640 x 480; 0: the largest that fits the desktop
};

class SdlHost : public Host {
public:
  explicit SdlHost(WindowOptions options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void Attach(const Framebuffer& screen, const PointerState& pointer) override;
  int OpenWindow() override;
  void CloseWindow() override;
  int64_t Millis() override;
  int32_t MillisOfDayAtStart() override;
  void Wait(int64_t deadline, InputSink& sink) override;
  void WarpPointer(int x, int y) override;
  void TermWrite(std::string_view bytes) override;
  int TermReadKey() override;
  bool TermIsInteractive() override;
  void ErrorLine(std::string_view line) override;
  void SetTitle(std::string_view title) override;
  std::string WindowFailure() const override;
  // $XDG_STATE_HOME/quartermaster, or ~/.local/state/quartermaster where that is not set.
  std::string StateDirectory() const override;

  // How the window presents and why, for --version and --verbose: "window surface (no GPU
  // render node)" or "GPU renderer opengl (...)". The choice of the window open now or last
  // open; before any window, the plan (which the static form gives without a host).
  std::string PresenterDescription() const;
  static std::string PlannedPresenterDescription();

  // For the benchmark: frames presented so far.
  int64_t Presents() const;

private:
  struct Window; // the SDL state, private to the backend
  std::unique_ptr<Window> window_;
};
