/*
 * Reads and writes the fields of a town record by town number and field offset. The word and gold
 * functions go through TownByte and SetTownByte, which check that the record lies in the image:
 * outside it a read gives 0 and a write does nothing.
 */
#include "town_records.h"

uint8_t TownByte(const TGameStore& store, int town, int field) {
  return TownInImage(store, town) ? store.Byte(store.TownOffset(town) + field) : 0;
}

void SetTownByte(TGameStore& store, int town, int field, uint8_t value) {
  if (TownInImage(store, town)) store.SetByte(store.TownOffset(town) + field, value);
}

uint16_t TownWord(const TGameStore& store, int town, int field) {
  // The low byte comes first: 0x2C followed by 0x01 is 300.
  return TownByte(store, town, field) | TownByte(store, town, field + 1) << 8;
}

int16_t TownGold(const TGameStore& store, int town) {
  return static_cast<int16_t>(TownWord(store, town, TownField::Gold));
}

void SetTownGold(TGameStore& store, int town, int16_t gold) {
  // The unsigned copy keeps the bit pattern of a negative amount: -2 becomes 0xFFFE and is stored
  // as 0xFE, 0xFF, which TownGold turns back into -2.
  const uint16_t bits = static_cast<uint16_t>(gold);
  SetTownByte(store, town, TownField::Gold, static_cast<uint8_t>(bits & 0xFF));
  SetTownByte(store, town, TownField::Gold + 1, static_cast<uint8_t>(bits >> 8));
}

std::string EconomyShortText(int level) {
  static constexpr const char* texts[] = {"St *", "Su **", "Pr ***", "We ****"};
  // EconomyLevel gives 0 to 3; any other number gets an empty text instead of a read past the
  // table.
  return level >= 0 && level < 4 ? texts[level] : "";
}

std::string EconomyLongText(int level) {
  static constexpr const char* texts[] = {"Struggling", "Surviving", "Prospering", "Wealthy"};
  return level >= 0 && level < 4 ? texts[level] : "";
}

std::string ContactText(int contact) {
  return contact == 1 ? "Wife" : contact == 2 ? "Informant" : "";
}
