#pragma once

#include <cstdint>

#include "store/game_store.h"

// Where the captain's record lies in the save, by file offset.
namespace Field {
constexpr int Level = 95, Titles = 111, Wounds = 120, Skill = 121, Relations = 162,
              PersonalGold = 238, Land = 242, Men = 390, ShipCount = 392, Nationality = 394,
              Cannon = 396, Food = 398, TradeGood = 400, Capacity = 404, Ships = 416,
              PartyGold = 426, Goods = 430, MissionKind = 614, MissionOrigin = 616,
              MissionTarget = 618;
constexpr int Slots = 8; // ship slots 1..8 at Ships + s - 1
} // namespace Field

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
