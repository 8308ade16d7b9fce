#pragma once

#include <cstdint>
#include <string>

#include "store/game_store.h"
#include "store/save_fields.h"

// The town table behind the captain's log: 80-byte records (game/save_layout.h), read and
// written one byte at a time through the store's bounds-checked image access, and only while
// the record lies inside the loaded bytes (TownInImage).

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
// The top two bits of the contact byte: "Wife" for 1, "Informant" for 2, else nothing.
std::string ContactText(int contact);
