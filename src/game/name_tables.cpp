/*
 * Turns small stored codes into the words shown for them, each function by itself and without
 * shared state. A code past a table's end becomes empty text, its own number or a catch-all word,
 * so no table is read out of bounds.
 */
#include "name_tables.h"

std::string NationName(uint8_t nation) {
  static constexpr const char* names[] = {"Spanish", "English", "French", "Dutch", "pirate"};
  return Lookup(names, nation);
}

// Values the game never writes are shown as their number, so nothing odd appears.
std::string LevelText(uint8_t level) {
  static constexpr const char* levels[] = {"Apprentice", "Journeyman", "Adventurer",
                                           "Swashbuckler"};
  return level < 4 ? levels[level] : "Level " + NumberText(level);
}

std::string TitleRank(uint8_t title) {
  static constexpr const char* titles[] = {"None",    "Ensign", "Captain", "Major",   "Colonel",
                                           "Admiral", "Baron",  "Count",   "Marquis", "Duke"};
  return title < 10 ? titles[title] : NumberText(title);
}

std::string SkillText(uint8_t skill) {
  static constexpr const char* skills[] = {"Fencing", "Navigat", "Gunnery", "Wit & C", "Medicin"};
  // Skills count from 1, so 1 is "Fencing"; 0 and anything from 6 up show as numbers.
  return skill >= 1 && skill <= 5 ? skills[skill - 1] : NumberText(skill);
}

std::string ShipTypeText(uint8_t ship, uint8_t era) {
  static constexpr const char* types[] = {"Pinnace",     "Sloop",       "Barque",
                                          "Cargo Fluyt", "Merchantman", "Fast Galleon",
                                          "War Galleon", "Galleon"};
  // Three bits match the eight names, so the index cannot run past the table. A ship byte of 21
  // gives type 5: "Fast Galleon" up to era 3, "Frigate" afterwards.
  int type = ship % 8;
  return type == 5 && era >= 4 ? "Frigate" : types[type];
}

std::string ConditionText(uint8_t ship) {
  static constexpr const char* conditions[] = {"OK", "Sail Damage", "Lost a Mast"};
  int condition = ship >> 4;
  // The shifted value ranges from 0 to 15, and 3 upward all read as a leak; a ship byte of 37
  // gives 2, "Lost a Mast".
  return condition < 3 ? conditions[condition] : "Hull Leaking";
}

std::string MissionText(uint8_t kind) {
  switch (kind) {
  case 0: return "";
  case 1:
  case 2: return "Delivery";
  case 3: return "Capture pirate";
  case 4: return "Rescue prisoner";
  default: return "Completed";
  }
}

char RelationLetter(uint8_t relation) { return relation == 1 ? 'A' : relation == 255 ? 'W' : 'P'; }

std::string TradeGoodLabel(uint8_t era) {
  return era == 0 ? "Hides:" : era <= 3 ? "Tobacco:" : "Sugar:";
}

int EraYear(uint8_t era) { return 1560 + 20 * era; }

std::string NumberText(long value) { return std::to_string(value); }

std::string ShownText(std::string bytes) {
  // Zeros become blanks first, so trailing ones are trimmed as well, while those before or inside
  // the text stay as blanks.
  for (char& c : bytes)
    if (c == 0) c = ' ';
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return bytes;
}
