// The floors the bench measures the editor against: the least an SDL2 program can do with the
// same window. It presents once at the start, on exposure and on each key (a new colour), and
// only reads the pointer's motion. It waits in SDL_WaitEventTimeout(33), the polling floor, or
// with `wait` in SDL_WaitEvent with no time-out at all: the limit of a program that waits.
// Usage: bench_floor surface|gpu [wait]
#include <SDL.h>

#include <algorithm>
#include <cstring>

int main(int argc, char** argv) {
  bool gpu = argc > 1 && std::strcmp(argv[1], "gpu") == 0;
  bool limit = argc > 2 && std::strcmp(argv[2], "wait") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / 640, usable.h / 480));
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                       480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return 1;
  SDL_Renderer* renderer = nullptr;
  if (gpu) {
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return 1;
  } else {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  const Uint8 colours[][3] = {{0, 0, 170}, {0, 170, 0}, {170, 0, 0}, {170, 170, 170}};
  int colour = 0;
  auto present = [&] {
    const Uint8* c = colours[colour];
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, c[0], c[1], c[2], 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    } else if (SDL_Surface* s = SDL_GetWindowSurface(window)) {
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c[0], c[1], c[2]));
      SDL_UpdateWindowSurface(window);
    }
  };
  present();
  for (bool running = true; running;) {
    SDL_Event e;
    if (!(limit ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, 33))) continue;
    do {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
        if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
        colour = (colour + 1) % 4;
        present();
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
    } while (SDL_PollEvent(&e));
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
