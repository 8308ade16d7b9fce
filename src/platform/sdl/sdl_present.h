#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../graphics/framebuffer.h"
#include "window_map.h"

// How the window shows the picture, decided before any window exists: through the window
// surface (no GL at all) when SDL's renderer would be a software rasteriser, else the GPU
// renderer, which is checked once it runs. `why` says what decided.
struct PresenterPlan {
  bool surface = true;
  std::string why;
};
// QM_RENDERER=surface|gpu forces one; otherwise SDL's software renderer asked for, Mesa told to
// render in software, or no GPU render node on the machine means the surface.
PresenterPlan PlanPresenter();
// The same rule on given facts: the two variables (nullptr when unset), whether GL is told to
// render in software, whether the machine has a render node.
PresenterPlan PlanPresenter(const char* forced, const char* renderDriver, bool softwareGl,
                            bool renderNode);
// True for the GL renderer strings of software rasterisers ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool IsSoftwareRasteriser(const std::string& glRenderer);

// Puts the 640 x 480 picture on the window, sending only the rows that changed since the last
// present: the window surface's changed rows (SDL_UpdateWindowSurfaceRects), or a streaming
// texture's changed rows under the GPU renderer.
class Presenter {
public:
  Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Close(); }

  // Chooses the way to present on `window` and sets it up; false when none works.
  bool Open(SDL_Window* window);
  void Close();

  // The window's drawable size and where the picture sits in it.
  void UpdateView(WindowView& view) const;
  // Shows `screen`; `whole` repaints everything (exposed, resized, first frame). False when
  // nothing differed from what the window shows, so nothing went out.
  bool Present(const Framebuffer& screen, const PictureRect& picture, bool whole);
  // The renderer lost its textures.
  void DeviceReset();

  // What presents and why, for the command line: "window surface (no GPU render node)";
  // empty until the first Open, kept after Close.
  const std::string& Description() const { return description_; }

private:
  bool OpenSurface();
  bool OpenGpu(bool checkRasteriser, std::string& why);
  void CloseRenderer();
  // Marks the rows that differ from the last present and copies them; all with `whole`.
  int MarkChangedRows(const Framebuffer& screen, bool whole);
  bool PresentSurface(const PictureRect& picture, bool whole);
  bool PresentGpu(const PictureRect& picture);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool surface_ = false;
  std::string description_;

  // What the window shows now, as pixel values and the colours they showed in.
  std::vector<uint8_t> shown_;
  std::array<Rgb, 16> shownColours_{};
  std::array<bool, Framebuffer::Height> changed_{};
  // The surface last drawn on, and the picture's columns mapped to framebuffer columns.
  SDL_Surface* lastSurface_ = nullptr;
  PictureRect lastPicture_{};
  std::vector<uint16_t> columnOf_;
  std::vector<SDL_Rect> rects_;
  // One converted frame for texture updates.
  std::vector<uint32_t> argb_;
};
