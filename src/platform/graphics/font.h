#pragma once

#include <array>
#include <cstdint>

// The screen font: 8 x 8 cells for code page 437 from 1 to 255, our own drawing (font.txt),
// one byte a row from the top, bit 7 the leftmost pixel. Byte 0 is blank.
using GlyphRows = std::array<uint8_t, 8>;

constexpr int FontCell = 8;

const GlyphRows& FontGlyph(uint8_t code);
