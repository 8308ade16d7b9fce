#pragma once

#include <cstdint>

#include "save_image.h"
#include "save_layout.h"

inline int16_t SignedWord(const SaveImage& s, int offset) {
  return static_cast<int16_t>(s.Word(offset));
}
inline uint32_t Triple(const SaveImage& s, int offset) {
  return s.Byte(offset) | s.Byte(offset + 1) << 8 | static_cast<uint32_t>(s.Byte(offset + 2)) << 16;
}
inline uint8_t ShipByte(const SaveImage& s, int slot) { return s.Byte(Field::Ships + slot - 1); }
inline uint8_t Relation(const SaveImage& s, int a, int b) {
  return s.Byte(Field::Relations + 4 * a + b);
}

// Capacity in units (ten a unit) less what food, goods, the trade good and the cannon take,
// in 16-bit arithmetic.
int16_t FreeCargo(const SaveImage& s);
inline int16_t CargoInUse(const SaveImage& s) {
  return static_cast<int16_t>(s.Byte(Field::Capacity) * 10 - FreeCargo(s));
}
