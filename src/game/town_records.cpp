/*
 * Reads and writes the fields of a town's record and turns them into the texts of the towns list.
 * Field access runs through TownByte and SetTownByte, which hold the check that the record is
 * loaded; words and gold are put together from those single bytes, so they need no check of their
 * own. Names come from the image's own TownName instead.
 */
#include "town_records.h"

#include "name_tables.h"

uint8_t TownByte(const SaveImage& image, int town, int field) {
  // Field 14 of town 2 lies 174 bytes behind TownBase: 2 × 80 + 14.
  return TownInImage(image, town) ? image.Byte(image.TownOffset(town) + field) : 0;
}

void SetTownByte(SaveImage& image, int town, int field, uint8_t value) {
  if (TownInImage(image, town)) image.SetByte(image.TownOffset(town) + field, value);
}

uint16_t TownWord(const SaveImage& image, int town, int field) {
  // Bytes 0x10, 0x27 give 0x2710, which is 10000.
  return TownByte(image, town, field) | TownByte(image, town, field + 1) << 8;
}

int16_t TownGold(const SaveImage& image, int town) {
  // The cast gives the top bit its sign: 0xFFFF is -1.
  return static_cast<int16_t>(TownWord(image, town, TownField::Gold));
}

void SetTownGold(SaveImage& image, int town, int16_t gold) {
  // Split as unsigned bits, so -2 is stored as 0xFE, 0xFF and reads back as -2.
  const uint16_t bits = static_cast<uint16_t>(gold);
  SetTownByte(image, town, TownField::Gold, static_cast<uint8_t>(bits & 0xFF));
  SetTownByte(image, town, TownField::Gold + 1, static_cast<uint8_t>(bits >> 8));
}

std::string EconomyShortText(int level) {
  static constexpr const char* texts[] = {"St *", "Su **", "Pr ***", "We ****"};
  // EconomyLevel yields 0 to 3 for any byte; other levels get an empty text.
  return level >= 0 && level < 4 ? texts[level] : "";
}

std::string EconomyLongText(int level) {
  static constexpr const char* texts[] = {"Struggling", "Surviving", "Prospering", "Wealthy"};
  return level >= 0 && level < 4 ? texts[level] : "";
}

std::string ContactText(int contact) {
  return contact == 1 ? "Wife" : contact == 2 ? "Informant" : "";
}

namespace {

// Numbers go into texts of at most 16 characters.
std::string Number16(long value) { return NumberText(value).substr(0, 16); }

// "Spain" or "Peru" for a pointer of 100 or more; else the name of the town it points at.
std::string PointedTown(const SaveImage& image, uint8_t town, const char* none) {
  // A pointer up to 99 whose record is not loaded gives TownName's blanks, not `none`.
  return (town <= 99 ? image.TownName(town) : std::string(none)).substr(0, 15);
}

} // namespace

std::string TreasureFleetText(const SaveImage& image) {
  return PointedTown(image, TreasureFleetTown(image), "Spain");
}

std::string SilverTrainText(const SaveImage& image) {
  return PointedTown(image, SilverTrainTown(image), "Peru");
}

TownRowTexts TownRow(const SaveImage& image, int town) {
  TownRowTexts row;
  row.Name = image.TownName(static_cast<uint8_t>(town));
  row.Owner = NationName(TownByte(image, town, TownField::Owner)).substr(0, 16);
  row.Forts = Number16(TownByte(image, town, TownField::Forts));
  // Troops are stored in tens and citizens in hundreds: a troops byte of 25 shows 250.
  row.Troops = Number16(TownByte(image, town, TownField::Troops) * 10L);
  row.Citizens = Number16(TownByte(image, town, TownField::Citizens) * 100L);
  row.Economy = EconomyShortText(EconomyLevel(TownByte(image, town, TownField::Economy)));
  row.Gold = Number16(TownGold(image, town)) + ",000";
  return row;
}

bool TownListed(const SaveImage& image, int town) {
  return town >= 0 && town <= image.TownCount() && TownInImage(image, town);
}

std::string TownLabel(const SaveImage& image, int town) {
  return ShownText(image.TownName(static_cast<uint8_t>(town)));
}
