#pragma once

#include <cstdint>
#include <string>

#include "store/game_store.h"

// The town table behind the captain's log: 80-byte records, read and written one byte at a
// time through the store's bounds-checked image access.
namespace TownField {
constexpr int Owner = 6, Forts = 8, Troops = 10, Citizens = 12, Gold = 14, Economy = 16,
              Contact = 22, MapX = 58, MapY = 60, Name = 64;
constexpr int RecordSize = 80, NameLength = 15;
} // namespace TownField

// Single bytes outside the table that name a town by its index.
namespace TownPointer {
constexpr int SilverTrain = 96, TreasureFleet = 97, Marked = 123;
} // namespace TownPointer

// True when every byte of record `town` that the program uses (0 to 78) lies inside the loaded
// bytes, the same rule that gives a town its name. A record that does not is neither shown
// nor edited.
bool TownInImage(const TGameStore& store, int town);

uint8_t TownByte(const TGameStore& store, int town, int field);
void SetTownByte(TGameStore& store, int town, int field, uint8_t value);
// Low byte + 256 × high byte.
uint16_t TownWord(const TGameStore& store, int town, int field);
int16_t TownGold(const TGameStore& store, int town);
void SetTownGold(TGameStore& store, int town, int16_t gold);

inline uint8_t SilverTrainTown(const TGameStore& s) { return s.Byte(TownPointer::SilverTrain); }
inline uint8_t TreasureFleetTown(const TGameStore& s) { return s.Byte(TownPointer::TreasureFleet); }
inline uint8_t MarkedTown(const TGameStore& s) { return s.Byte(TownPointer::Marked); }

// The top two bits of the economy byte.
inline int EconomyLevel(uint8_t economy) { return economy / 64; }
// "St *" .. "We ****" for the towns list; "Struggling" .. "Wealthy" for the map's town box.
std::string EconomyShortText(int level);
std::string EconomyLongText(int level);
