#pragma once

#include <array>
#include <cstdint>

// Six-bit (0..63) or eight-bit colour components, as the context says.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The VGA screen: 640 x 480 pixels of 4-bit colour indices, 16 palette registers that pick one
// of 256 DAC registers, and DAC registers holding 6-bit red, green and blue.
class Framebuffer {
public:
  static constexpr int Width = 640;
  static constexpr int Height = 480;

  Framebuffer();

  // Default registers 0 1 2 3 4 5 20 7 56..63 and the EGA colours in the DAC.
  void ResetPalette();

  uint8_t Get(int x, int y) const;       // 0 outside the screen
  void Put(int x, int y, uint8_t value); // outside the screen: ignored; keeps the low 4 bits
  void Fill(uint8_t value);
  const uint8_t* Pixels() const { return pixels_.data(); }

  uint8_t Register(int index) const { return registers_[index & 15]; }
  void SetRegister(int index, uint8_t dac);
  Rgb Dac(int n) const { return dac_[n & 255]; }
  void SetDac(int n, Rgb six);

  // The 8-bit colour that pixel value `index` shows right now.
  Rgb Shown(int index) const;

  // Changes whenever a pixel or the palette changes value; equal versions mean equal frames.
  uint64_t Version() const { return version_; }

private:
  std::array<uint8_t, Width * Height> pixels_{};
  std::array<uint8_t, 16> registers_{};
  std::array<Rgb, 256> dac_{};
  uint64_t version_ = 1;
};

// Where the mouse pointer is and whether it is drawn. The pointer is visible only while mouse
// events are on and the show/hide counter stands at 0.
struct PointerState {
  int x = 320, y = 240;
  int counter = -1;
  bool enabled = false;
  bool Visible() const { return enabled && counter == 0; }
};
