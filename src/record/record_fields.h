#pragma once

#include <cstdint>

#include "game/save_layout.h"
#include "store/game_store.h"

inline int16_t SignedWord(const TGameStore& s, int offset) {
  return static_cast<int16_t>(s.Word(offset));
}
inline uint32_t Triple(const TGameStore& s, int offset) {
  return s.Byte(offset) | s.Byte(offset + 1) << 8 | static_cast<uint32_t>(s.Byte(offset + 2)) << 16;
}
inline uint8_t ShipByte(const TGameStore& s, int slot) { return s.Byte(Field::Ships + slot - 1); }
inline uint8_t Relation(const TGameStore& s, int a, int b) {
  return s.Byte(Field::Relations + 4 * a + b);
}

// Capacity in units (ten a unit) less what food, goods, the trade good and the cannon take,
// in 16-bit arithmetic.
int16_t FreeCargo(const TGameStore& s);
inline int16_t CargoInUse(const TGameStore& s) {
  return static_cast<int16_t>(s.Byte(Field::Capacity) * 10 - FreeCargo(s));
}
