#pragma once

#include <cstdint>
#include <string>

#include "save_fields.h"
#include "save_image.h"

// The town table behind the captain's log: 80-byte records (save_layout.h), read and
// written one byte at a time through the image's bounds-checked access, and only while
// the record lies inside the loaded bytes (TownInImage).

uint8_t TownByte(const SaveImage& image, int town, int field);
void SetTownByte(SaveImage& image, int town, int field, uint8_t value);
// Low byte + 256 × high byte.
uint16_t TownWord(const SaveImage& image, int town, int field);
int16_t TownGold(const SaveImage& image, int town);
void SetTownGold(SaveImage& image, int town, int16_t gold);

inline uint8_t SilverTrainTown(const SaveImage& s) { return s.Byte(TownPointer::SilverTrain); }
inline uint8_t TreasureFleetTown(const SaveImage& s) { return s.Byte(TownPointer::TreasureFleet); }
inline uint8_t MarkedTown(const SaveImage& s) { return s.Byte(TownPointer::Marked); }

// The top two bits of the economy byte.
inline int EconomyLevel(uint8_t economy) { return economy / 64; }
// "St *" .. "We ****" for the towns list; "Struggling" .. "Wealthy" for the map's town box.
std::string EconomyShortText(int level);
std::string EconomyLongText(int level);
// The top two bits of the contact byte: "Wife" for 1, "Informant" for 2, else nothing.
std::string ContactText(int contact);

// A town's name as the screens show it, in the game's characters.
std::string TownLabel(const SaveImage& image, int town);

// True when `town` has a row of its own: it is one of towns 0 to TownCount and its record
// lies inside the loaded bytes. Any other row of the towns list is blank and takes no presses.
bool TownListed(const SaveImage& image, int town);

// The texts of a town's row, as the towns list draws them.
struct TownRowTexts {
  std::string Name, Owner, Forts, Troops, Citizens, Economy, Gold;
};
TownRowTexts TownRow(const SaveImage& image, int town);

// The texts below the list: the town of the treasure fleet ("Spain" for none) and of the
// silver train ("Peru" for none), cut to 15 characters.
std::string TreasureFleetText(const SaveImage& image);
std::string SilverTrainText(const SaveImage& image);
