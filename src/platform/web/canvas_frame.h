#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "../graphics/framebuffer.h"

// The page's copy of the screen: RGBA bytes as the canvas takes them, brought up to date from
// the framebuffer row by row, so a present sends only the rows that changed.
class CanvasFrame {
public:
  CanvasFrame();

  struct Rows {
    int top = 0, count = 0; // the changed rows; count 0 when nothing changed
  };
  // Converts the rows that differ from the last update, all of them after a palette change.
  Rows Update(const Framebuffer& screen);
  // The next update converts every row (a canvas that lost its picture).
  void Invalidate() { everything_ = true; }
  const uint8_t* Rgba() const { return rgba_.data(); }

private:
  std::vector<uint8_t> rgba_;  // Width x Height x 4
  std::vector<uint8_t> shown_; // the indices the RGBA rows were made from
  std::array<Rgb, 16> colours_{};
  uint64_t version_ = 0;
  bool everything_ = true;
};
