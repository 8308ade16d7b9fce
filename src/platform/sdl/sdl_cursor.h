#pragma once

#include <SDL.h>

// The mouse pointer as the system's own cursor, so moving it costs no frame: our pointer sprite
// at the window's scale over the picture while the show/hide counter lets it show, nothing
// while it is hidden, and the system's normal cursor over the black border.
class SystemPointer {
public:
  SystemPointer() = default;
  SystemPointer(const SystemPointer&) = delete;
  SystemPointer& operator=(const SystemPointer&) = delete;
  ~SystemPointer() { Close(); }

  // The picture's scale (whole pixels per framebuffer pixel, at least 1); remakes the sprite
  // cursor when it changes.
  void SetScale(int scale);
  // Whether the real pointer is over the picture, and whether the program shows its pointer.
  void Update(bool overPicture, bool programShows);
  void Close();

private:
  void Apply();

  SDL_Cursor* sprite_ = nullptr;
  int scale_ = 0;
  bool overPicture_ = false, programShows_ = false;
  // What the system shows now: -1 nothing decided yet, 0 hidden, 1 normal, 2 sprite.
  int applied_ = -1;
};
