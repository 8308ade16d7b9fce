/*
 * Shows a 16-colour picture in an SDL window, either by writing the window surface's pixels or by
 * updating a streaming texture. Open picks the way from the environment and the machine, and can
 * fall back when the first choice fails. Present then has MarkChangedRows compare the new frame
 * with the copy in shown_. The two drawing methods read that copy, its colours and the changed_
 * flags, not the caller's frame, so the marking has to come first.
 */
#include "sdl_present.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>

namespace {

constexpr int W = Framebuffer::Width, H = Framebuffer::Height;

// A kernel render node means a GPU that Mesa can drive; without one its GL is llvmpipe.
bool HaveRenderNode() {
  DIR* dir = opendir("/dev/dri");
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
  closedir(dir);
  return found;
}

// Unset, empty and exactly "0" count as off; other text, even "false", counts as on.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 && std::strcmp(v, "0") != 0;
}

// The GL implementation behind a GL renderer, while its context is current.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  // Looked up at run time, so this code needs no direct link to a GL library.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return {};
  constexpr unsigned int GlRenderer = 0x1F01;
  const unsigned char* name = getString(GlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace

bool IsSoftwareRasteriser(const std::string& glRenderer) {
  // A part of the string is enough, in either case, because drivers add versions and other
  // details. An empty string matches none and gives false.
  for (const char* soft : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
    if (strcasestr(glRenderer.c_str(), soft) != nullptr) return true;
  return false;
}

PresenterPlan PlanPresenter(const char* forced, const char* renderDriver, bool softwareGl,
                            bool renderNode) {
  // The first rule that matches wins. A forced value other than the two known ones falls through:
  // "auto" with no other variable set and no render node gives the surface, "no GPU render node".
  if (forced != nullptr) {
    if (strcasecmp(forced, "surface") == 0) return {true, "QM_RENDERER=surface"};
    if (strcasecmp(forced, "gpu") == 0) return {false, "QM_RENDERER=gpu"};
  }
  if (renderDriver != nullptr && strcasecmp(renderDriver, "software") == 0)
    return {true, "SDL's software renderer asked for"};
  if (softwareGl) return {true, "GL told to render in software"};
  if (!renderNode) return {true, "no GPU render node"};
  return {false, "a GPU render node"};
}

PresenterPlan PlanPresenter() {
  return PlanPresenter(std::getenv("QM_RENDERER"), std::getenv("SDL_RENDER_DRIVER"),
                       Set("LIBGL_ALWAYS_SOFTWARE"), HaveRenderNode());
}

Presenter::Presenter() : shown_(static_cast<size_t>(W) * H), rects_(H) {}

bool Presenter::Open(SDL_Window* window) {
  Close();
  window_ = window;
  PresenterPlan plan = PlanPresenter();
  // The plan's text doubles as the flag here, so the forced reasons must keep their QM_RENDERER
  // prefix. A forced GPU renderer skips the rasteriser check.
  bool forced = plan.why.rfind("QM_RENDERER", 0) == 0;
  std::string why = plan.why;
  // When this fails, OpenGpu has replaced `why`, so the surface's description then tells what
  // ruled the renderer out.
  if (!plan.surface && OpenGpu(!forced, why)) return true;
  if (OpenSurface()) {
    description_ = "window surface (" + why + ")";
    return true;
  }
  // No usable surface (a display without one): any renderer is better than none.
  if (plan.surface && OpenGpu(false, why)) return true;
  window_ = nullptr;
  return false;
}

bool Presenter::OpenSurface() {
  // Our own window surface, not one SDL backs with a GL texture (an environment variable still
  // wins over this).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // PresentSurface writes each pixel as a uint32_t, so other pixel sizes are refused.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr || s->format->BytesPerPixel != 4) return false;
  surface_ = true;
  // No surface equals null, so the first Present after this repaints everything.
  lastSurface_ = nullptr;
  return true;
}

bool Presenter::OpenGpu(bool checkRasteriser, std::string& why) {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    why = "no renderer: " + std::string(SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  std::string name = info.name ? info.name : "?";
  // The prefix covers SDL's "opengl" and "opengles2" drivers. Their name alone cannot tell a GPU
  // from llvmpipe, so GL itself is asked.
  std::string gl = name.rfind("opengl", 0) == 0 ? GlRendererName() : "";
  if (checkRasteriser && (name == "software" || IsSoftwareRasteriser(gl))) {
    why = "software rasteriser: " + (gl.empty() ? name : gl);
    // SDL does not allow a window surface beside a renderer on the same window, so the renderer
    // must go before Open tries OpenSurface.
    CloseRenderer();
    return false;
  }
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
  if (texture_ == nullptr) {
    why = "no texture: " + std::string(SDL_GetError());
    CloseRenderer();
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // Room for a full frame, though PresentGpu converts just the changed rows, each at its own
  // place.
  argb_.resize(static_cast<size_t>(W) * H);
  description_ = "GPU renderer " + name + (gl.empty() ? "" : " (" + gl + ")") + " (" + why + ")";
  return true;
}

void Presenter::CloseRenderer() {
  // The texture goes first: destroying a renderer also frees its textures, and texture_ would then
  // dangle.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
}

void Presenter::Close() {
  // The window is forgotten, not destroyed. Cleared pointers let this run repeatedly, as it does
  // from Open and the destructor.
  CloseRenderer();
  surface_ = false;
  lastSurface_ = nullptr;
  window_ = nullptr;
}

void Presenter::UpdateView(WindowView& view) const {
  SDL_GetWindowSize(window_, &view.windowW, &view.windowH);
  // SDL_GetWindowSizeInPixels returns nothing, so the comma supplies a 0 for success. If the
  // renderer's query fails, the window size stands in, as if one unit were one pixel.
  int ok = renderer_ ? SDL_GetRendererOutputSize(renderer_, &view.drawableW, &view.drawableH)
                     : (SDL_GetWindowSizeInPixels(window_, &view.drawableW, &view.drawableH), 0);
  if (ok != 0) {
    view.drawableW = view.windowW;
    view.drawableH = view.windowH;
  }
  view.picture = FitPicture(view.drawableW, view.drawableH);
}

void Presenter::DeviceReset() {
  // The new texture does not hold the picture while shown_ still does, so the next Present needs
  // `whole` to fill it. If creating it fails, texture_ stays null and Present returns false.
  if (texture_ == nullptr) return;
  SDL_DestroyTexture(texture_);
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

int Presenter::MarkChangedRows(const Framebuffer& screen, bool whole) {
  // The pixels are colour numbers, so a palette change alters the picture without altering a
  // single byte of them. Comparing the colours catches that and marks every row.
  std::array<Rgb, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = screen.Shown(i);
  if (colours != shownColours_) whole = true;
  shownColours_ = colours;
  int count = 0;
  const uint8_t* source = screen.Pixels();
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = source + y * W;
    uint8_t* shown = shown_.data() + y * W;
    changed_[y] = whole || std::memcmp(row, shown, W) != 0;
    if (!changed_[y]) continue;
    std::memcpy(shown, row, W);
    ++count;
  }
  return count;
}

bool Presenter::Present(const Framebuffer& screen, const PictureRect& view, bool whole) {
  if (window_ == nullptr) return false;
  PictureRect picture = view;
  if (surface_) {
    // Fetched anew each time, because SDL replaces the surface when the window is resized and the
    // old pointer is then invalid.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s == nullptr || s->format->BytesPerPixel != 4) return false;
    // The surface is the drawable; never draw outside it.
    if (picture.x < 0 || picture.y < 0 || picture.x + picture.w > s->w ||
        picture.y + picture.h > s->h)
      picture = FitPicture(s->w, s->h);
    // A new surface (the window was resized) or a new place: everything again.
    if (s != lastSurface_ || std::memcmp(&picture, &lastPicture_, sizeof picture) != 0)
      whole = true;
    // lastPicture_ is left as it was: PresentSurface compares against it to decide whether to
    // rebuild the column map.
    lastSurface_ = s;
  }
  if (texture_ == nullptr && !surface_) return false;
  if (MarkChangedRows(screen, whole) == 0 && !whole) return false;
  return surface_ ? PresentSurface(picture, whole) : PresentGpu(picture);
}

bool Presenter::PresentSurface(const PictureRect& picture, bool whole) {
  SDL_Surface* s = lastSurface_;
  if (picture.w <= 0 || picture.h <= 0) return false;
  if (std::memcmp(&picture, &lastPicture_, sizeof picture) != 0 ||
      columnOf_.size() != static_cast<size_t>(picture.w)) {
    // For a picture 320 wide, window column 100 takes framebuffer column 100 * 640 / 320 = 200.
    columnOf_.resize(static_cast<size_t>(picture.w));
    for (int dx = 0; dx < picture.w; ++dx)
      columnOf_[dx] = static_cast<uint16_t>(int64_t(dx) * W / picture.w);
    lastPicture_ = picture;
  }
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i)
    colour[i] = SDL_MapRGB(s->format, shownColours_[i].r, shownColours_[i].g, shownColours_[i].b);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  // The borders are painted here alone; partial updates stay inside the picture.
  if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));

  // A whole-number scale widens each pixel by copying; other sizes go through the column map.
  int scale = picture.w % W == 0 && picture.h == picture.w / W * H ? picture.w / W : 0;
  uint32_t line[W];
  int rects = 0;
  for (int y = 0; y < H; ++y) {
    if (!changed_[y]) continue;
    const uint8_t* row = shown_.data() + y * W;
    for (int x = 0; x < W; ++x) line[x] = colour[row[x] & 15];
    // The window rows that show framebuffer row y.
    int first = static_cast<int>((int64_t(y) * picture.h + H - 1) / H);
    // Both bounds round up, so one row's end is the next row's first and no window row is drawn
    // twice. At height 960, row 3 covers window rows 6 and 7. At height 240, row 3 gets first =
    // end = 2 and is not shown.
    int end = static_cast<int>((int64_t(y + 1) * picture.h + H - 1) / H);
    auto rowAt = [&](int dy) {
      // The pitch counts bytes and may include padding, so the row step is made on a byte pointer
      // before the cast.
      return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                         ptrdiff_t(picture.y + dy) * s->pitch) +
             picture.x;
    };
    if (first < end) {
      uint32_t* out = rowAt(first);
      // At 1280 x 960 the scale is 2 and each pixel is written twice; at 320 x 240 it is 0 and the
      // column map picks the pixels.
      if (scale > 0) {
        for (int x = 0; x < W; ++x)
          for (int k = 0; k < scale; ++k) *out++ = line[x];
      } else {
        for (int dx = 0; dx < picture.w; ++dx) out[dx] = line[columnOf_[dx]];
      }
      // The remaining window rows are copies of the first, which saves repeating the widening.
      for (int dy = first + 1; dy < end; ++dy)
        std::memcpy(rowAt(dy), rowAt(first), size_t(picture.w) * 4);
    }
    // Each framebuffer row adds at most one rectangle, so the H entries of rects_ suffice.
    if (first >= end) continue;
    // Consecutive changed rows go out as one rectangle.
    if (rects > 0 && rects_[rects - 1].y + rects_[rects - 1].h == picture.y + first)
      rects_[rects - 1].h += end - first;
    else
      rects_[rects++] = SDL_Rect{picture.x, picture.y + first, picture.w, end - first};
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  // The rectangles leave out the borders, so a whole repaint sends the full surface.
  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  // No rectangle remains when the changed rows have no window row of their own, as with row 3
  // alone at height 240.
  return rects > 0 && SDL_UpdateWindowSurfaceRects(window_, rects_.data(), rects) == 0;
}

bool Presenter::PresentGpu(const PictureRect& picture) {
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = shownColours_[i];
    // Opaque ARGB8888, the texture's format: red 0x12, green 0x34, blue 0x56 become 0xFF123456.
    colour[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  }
  // Each run of changed rows is one texture update.
  for (int y = 0; y < H;) {
    if (!changed_[y]) {
      ++y;
      continue;
    }
    int first = y;
    for (; y < H && changed_[y]; ++y) {
      const uint8_t* row = shown_.data() + y * W;
      uint32_t* out = argb_.data() + y * W;
      for (int x = 0; x < W; ++x) out[x] = colour[row[x] & 15];
    }
    // If rows 5 to 7 changed, y stops at 8 and the rectangle is {0, 5, 640, 3}, with its pixels
    // starting at row 5 of argb_.
    SDL_Rect rows{0, first, W, y - first};
    SDL_UpdateTexture(texture_, &rows, argb_.data() + first * W, W * 4);
  }
  // SDL does not keep the back buffer's contents after a present, so borders and picture are drawn
  // in full each time. The row tracking saves texture uploads, not drawing.
  SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  return true;
}
