// The window surface path on SDL's offscreen driver: the picture at its scale, and a present
// that sends only the rows that changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_present.h"

namespace {

class SurfacePresent : public testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("QM_RENDERER", "surface", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    presenter.Close();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("QM_RENDERER");
  }
  void Open(int w, int h) {
    window = SDL_CreateWindow("test", 0, 0, w, h, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(presenter.Open(window));
    presenter.UpdateView(view);
  }
  Rgb At(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    uint32_t v = static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
    Rgb c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
  }
  void Scribble(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGB(s->format, 1, 2, 3);
  }

  SDL_Window* window = nullptr;
  Presenter presenter;
  WindowView view;
  Framebuffer fb;
};

constexpr Rgb Blue{0, 0, 170}, Red{170, 0, 0}, Green{0, 170, 0}, Mark{1, 2, 3};

TEST_F(SurfacePresent, ShowsThePictureAndSendsOnlyChangedRows) {
  Open(1280, 960);
  EXPECT_EQ(presenter.Description(), "window surface (QM_RENDERER=surface)");
  fb.Fill(1);
  fb.Put(10, 20, 4);
  ASSERT_TRUE(presenter.Present(fb, view.picture, true));
  EXPECT_EQ(At(20, 40), Red);
  EXPECT_EQ(At(21, 41), Red) << "each pixel 2 x 2 at 2x";
  EXPECT_EQ(At(22, 40), Blue);
  EXPECT_FALSE(presenter.Present(fb, view.picture, false)) << "nothing changed";

  // Marks on rows the program did not touch stay: only row 20 goes out again.
  Scribble(0, 200);
  Scribble(5, 41);
  fb.Put(10, 20, 2);
  ASSERT_TRUE(presenter.Present(fb, view.picture, false));
  EXPECT_EQ(At(20, 40), Green);
  EXPECT_EQ(At(5, 41), Blue) << "the changed row is sent whole";
  EXPECT_EQ(At(0, 200), Mark) << "an unchanged row is not sent";

  // A palette change shows on every row.
  fb.SetDac(1, {0, 0, 21});
  ASSERT_TRUE(presenter.Present(fb, view.picture, false));
  EXPECT_EQ(At(0, 200), (Rgb{0, 0, 85}));
}

// Below 1x each window pixel shows the framebuffer pixel a click there would hit.
TEST_F(SurfacePresent, ASmallerWindowShowsThePictureShrunk) {
  Open(400, 300);
  fb.Fill(1);
  fb.Put(638, 478, 4);
  ASSERT_TRUE(presenter.Present(fb, view.picture, true));
  FramebufferPoint hit = WindowToFramebuffer(view, 399, 299);
  EXPECT_EQ(hit.x, 638);
  EXPECT_EQ(hit.y, 478);
  EXPECT_EQ(At(399, 299), Red);
  EXPECT_EQ(At(398, 298), Blue);
}

// Without a GPU, or whenever SDL's renderer would be a software one, the window surface; a
// render node lets the GPU renderer try, which gives way when its GL is a software rasteriser.
TEST(PresenterPlan, SurfaceUnlessAGpuCouldDrawIt) {
  struct Case {
    const char* forced;
    const char* renderDriver;
    bool softwareGl, renderNode, surface;
  } cases[] = {
      {nullptr, nullptr, false, false, true},   {nullptr, nullptr, false, true, false},
      {nullptr, "software", false, true, true}, {nullptr, "opengl", true, true, true},
      {"surface", nullptr, false, true, true},  {"gpu", "software", true, false, false},
      {"other", nullptr, false, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanPresenter(c.forced, c.renderDriver, c.softwareGl, c.renderNode).surface,
              c.surface)
        << (c.forced ? c.forced : "-") << " " << (c.renderDriver ? c.renderDriver : "-") << " "
        << c.softwareGl << c.renderNode;
  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"})
    EXPECT_TRUE(IsSoftwareRasteriser(soft)) << soft;
  for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 580"})
    EXPECT_FALSE(IsSoftwareRasteriser(gpu)) << gpu;
}

} // namespace
