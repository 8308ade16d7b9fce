#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

// A raised push-button with a caption whose hot letter is underlined ("LOG/2": O). The face
// is (X1, Y1)-(X2, Y2); ring i is the outline i pixels outside it. Rings 1..Bevel are the
// bevel, the next two the outer frame in BackColor.
class TButton {
public:
  virtual ~TButton() = default;

  void Init(Platform& platform, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel,
            std::string_view caption);
  void Done() {}
  void SetColors(uint8_t face, uint8_t light, uint8_t shadow, uint8_t fill, uint8_t caption,
                 uint8_t back);
  virtual void Draw();
  virtual void Erase();
  bool Contains(int x, int y) const { return X1 <= x && x <= X2 && Y1 <= y && y <= Y2; }
  // The press animation: sunken, 200 ms, raised, 200 ms.
  void Press();

  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int16_t Bevel = 0;
  std::string Caption; // up to 255 characters
  uint8_t FaceColor = 7, LightColor = 15, ShadowColor = 8, FillColor = 1, CaptionColor = 0,
          BackColor = 0;

protected:
  void RaisedRing(int i);
  void SunkenRing(int i);
  void FrameRing(int i); // a plain rectangle in the current colour
  void FillFace(uint8_t color);

  Platform* P = nullptr;
};

// The hot letter of a caption: the number after its last "/", or 0 when there is none or it
// is not a valid integer.
int HotLetter(std::string_view caption, size_t& slash);
