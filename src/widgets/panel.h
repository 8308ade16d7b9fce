#pragma once

#include "button.h"

// A framed box: a sunken inner bevel, a flat surround of Gap pixels in FaceColor, a raised
// outer bevel and two rings of BackColor; the face is filled with FillColor.
class TPanel : public TButton {
public:
  void Init(Platform& platform, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel,
            int16_t gap, std::string_view caption);
  void Draw() override;
  void Erase() override;
  // Blanks the inside of the face, inset by (dx, dy), in FillColor.
  void ClearFace(int dx, int dy);

  int16_t Gap = 0;
};
