/*
 * Keeps the screen as colour indices that are resolved in two steps, from palette register to DAC
 * entry, so a palette change recolours pixels without rewriting them. Shown follows that path.
 * Writers mask their input to the hardware's widths and advance version_.
 */
#include "framebuffer.h"

namespace {

// The EGA colour of a 6-bit DAC number: bits 2,1,0 give two thirds of red, green, blue and
// bits 5,4,3 one third.
Rgb EgaColour(int n) {
  // For n = 20 (binary 010100) bits 4 and 2 are set: red 42, green 21, blue 0.
  auto component = [n](int high, int low) {
    return static_cast<uint8_t>(42 * ((n >> high) & 1) + 21 * ((n >> low) & 1));
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

// Repeating the top two bits at the bottom stretches the range fully: 63 becomes 252 | 3 = 255,
// and 0 stays 0.
uint8_t Widen(uint8_t six) { return static_cast<uint8_t>((six << 2) | (six >> 4)); }

} // namespace

Framebuffer::Framebuffer() { ResetPalette(); }

void Framebuffer::ResetPalette() {
  static constexpr uint8_t defaults[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) registers_[i] = defaults[i];
  for (int n = 0; n < 256; ++n) dac_[n] = EgaColour(n & 63);
  ++version_;
}

uint8_t Framebuffer::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  return pixels_[y * Width + x];
}

void Framebuffer::Put(int x, int y, uint8_t value) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  uint8_t& p = pixels_[y * Width + x];
  value &= 15;
  if (p != value) {
    p = value;
    ++version_;
  }
}

void Framebuffer::Fill(uint8_t value) {
  value &= 15;
  for (uint8_t& p : pixels_) p = value;
  // Advances even when the pixels already held this value.
  ++version_;
}

void Framebuffer::SetRegister(int index, uint8_t dac) {
  if (registers_[index & 15] == dac) return;
  registers_[index & 15] = dac;
  ++version_;
}

void Framebuffer::SetDac(int n, Rgb six) {
  six = {static_cast<uint8_t>(six.r & 63), static_cast<uint8_t>(six.g & 63),
         static_cast<uint8_t>(six.b & 63)};
  if (dac_[n & 255] == six) return;
  dac_[n & 255] = six;
  ++version_;
}

Rgb Framebuffer::Shown(int index) const {
  Rgb six = dac_[registers_[index & 15]];
  return {Widen(six.r), Widen(six.g), Widen(six.b)};
}
