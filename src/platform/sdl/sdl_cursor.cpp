/*
 * Keeps the system cursor in step with where the pointer is and whether the program shows it.
 * Update stores both facts, and Apply calls SDL only when the outcome differs from applied_.
 * SetScale builds the sprite that Apply picks; until one exists, the normal cursor stands in.
 */
#include "sdl_cursor.h"

#include <algorithm>

#include "../graphics/pointer_sprite.h"

namespace {
constexpr int Hidden = 0, Normal = 1, Sprite = 2;
constexpr int LargestScale = 8;

// The sprite scaled up `scale` times, tip (the hot spot) at the top left.
SDL_Cursor* MakeSprite(int scale) {
  int w = PointerSprite::Width * scale, h = PointerSprite::Height * scale;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return nullptr;
  for (int y = 0; y < h; ++y) {
    // Rows lie pitch bytes apart, which may be more than w * 4.
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      int ink = PointerSprite::At(x / scale, y / scale);
      line[x] = ink == 0 ? 0u : ink == 1 ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  SDL_Cursor* cursor = SDL_CreateColorCursor(s, 0, 0);
  SDL_FreeSurface(s);
  return cursor;
}
} // namespace

void SystemPointer::SetScale(int scale) {
  scale = std::clamp(scale, 1, LargestScale);
  if (scale == scale_ && sprite_ != nullptr) return;
  SDL_Cursor* made = MakeSprite(scale);
  if (made == nullptr) return; // keep the old one, or the system's
  bool inUse = applied_ == Sprite;
  // Switched before the old one is freed: freeing the current cursor makes SDL fall back to its
  // default, while applied_ would still say Sprite.
  if (inUse) SDL_SetCursor(made);
  if (sprite_) SDL_FreeCursor(sprite_);
  sprite_ = made;
  scale_ = scale;
}

void SystemPointer::Update(bool overPicture, bool programShows) {
  overPicture_ = overPicture;
  programShows_ = programShows;
  Apply();
}

void SystemPointer::Apply() {
  int want = !overPicture_ ? Normal : !programShows_ ? Hidden : sprite_ ? Sprite : Normal;
  if (want == applied_) return;
  if (want == Hidden) {
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_SetCursor(want == Sprite ? sprite_ : SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
  }
  applied_ = want;
}

void SystemPointer::Close() {
  if (sprite_) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(sprite_);
  }
  sprite_ = nullptr;
  scale_ = 0;
  // Equals no wanted state, so the next Apply sets the cursor afresh.
  applied_ = -1;
}
