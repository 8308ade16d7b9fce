#pragma once

#include <array>
#include <cstdint>

// The screen font: 8 x 8 cells in code page 437 order, one byte a row from the top, bit 7 the
// leftmost pixel. Codes without a glyph of their own are blank.
using GlyphRows = std::array<uint8_t, 8>;

constexpr int FontCell = 8;

const GlyphRows& FontGlyph(uint8_t code);
