/*
 * Decodes log entries into a date, a year and an English sentence. ReadLogEntry fetches the day,
 * the event code and one parameter byte; LogDateText and LogYear work from the day, and
 * LogSentence chooses the wording by the event. The event also decides how the parameter is
 * unpacked: as a town, a nation with another nation or a town, a ship or a title. Nothing is kept
 * between calls, so they may come in any order.
 */
#include "log_entries.h"

#include "name_tables.h"
#include "town_records.h"

LogEntry ReadLogEntry(const SaveImage& image, int i) {
  const int at = LogEntryOffset(i);
  return {image.Word(at + LogLayout::Day), image.Byte(at + LogLayout::Event),
          image.Byte(at + LogLayout::Param)};
}

std::string LogMonthText(int month) {
  static constexpr const char* months[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                           "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  return month >= 0 ? Lookup(months, month) : std::string();
}

std::string LogShipType(int type) {
  // Indexed by four bits of the parameter, with the frigate at 5 and the fast galleon at 8, so
  // ShipTypeText's eight names cannot replace it.
  static constexpr const char* types[] = {"pinnace",     "sloop",       "barque",
                                          "cargo fluyt", "merchantman", "frigate",
                                          "war galleon", "galleon",     "fast galleon"};
  return type >= 0 ? Lookup(types, type) : std::string();
}

std::string LogTitle(int title) {
  static constexpr const char* titles[] = {"",        "Ensign", "Captain", "Major",   "Colonel",
                                           "Admiral", "Baron",  "Count",   "Marquis", "Duke"};
  return title >= 0 ? Lookup(titles, title) : std::string();
}

std::string LogTitleNation(uint8_t param) {
  // The low six bits hold the title and the top two the nation: 131 is 2 × 64 + 3, a French Major.
  // Without a valid title the nation is dropped too.
  const int title = param % 64;
  return title >= 1 && title <= 9 ? NationName(param / 64) : std::string();
}

std::string LogRelative(uint8_t param) {
  static constexpr const char* relatives[] = {"my sister.", "my father.", "my niece.", "my uncle."};
  return Lookup(relatives, param);
}

// Days are unsigned, so every day has a month 0..11 and the date never stands without one.
std::string LogDateText(uint16_t day) {
  // Months and days both count from zero, hence the + 1: day 64 is month 2 with remainder 4,
  // giving "Mar 5".
  return LogMonthText(day % 360 / 30) + NumberText(day % 30 + 1);
}

// Day 725 in era 3 lies two full years in: 60 + 2 + 1560 = 1622.
int LogYear(uint8_t era, uint16_t day) { return era * 20 + day / 360 + 1560; }

std::string LogTownName(const SaveImage& image, int n) {
  if (n > image.TownCount()) return "**" + NumberText(n) + "**";
  std::string name;
  for (int i = 0; i < TownField::NameLength; ++i) {
    const uint8_t c = TownByte(image, n, TownField::Name + i);
    // A zero byte is skipped wherever it stands, not taken as the end, so characters after it
    // still count.
    if (c != 0) name += static_cast<char>(c);
  }
  return name;
}

std::string LogShipText(uint8_t param) {
  // For example, 21 is 1 × 16 + 5, "English frigate".
  return NationName(param / 16) + " " + LogShipType(param % 16);
}

std::string LogTitleText(uint8_t param) {
  return LogTitleNation(param) + " " + LogTitle(param % 64);
}

std::string LogSentence(const SaveImage& image, uint8_t event, uint8_t p) {
  // Lambdas, so only the names the event needs are looked up. Packed parameters keep a nation in
  // the low two bits and the rest above: 9 is nations 1 and 2, "English and French"; 50 is nation
  // 2 and town 12.
  auto town = [&] { return LogTownName(image, p); };
  auto packedTown = [&] { return LogTownName(image, p / 4); };
  auto nation = [&] { return NationName(p % 4); };
  auto otherNation = [&] { return NationName(p / 4); };
  switch (event) {
  case 1: return "Visited " + town() + ".";
  case 2: return "Titled as " + LogTitleText(p) + ".";
  case 3: return "Plundered " + town() + ".";
  case 4: return "Captured a " + LogShipText(p) + ".";
  case 5: return "Sank a " + LogShipText(p) + ".";
  case 6: return "Engaged a " + LogShipText(p) + ".";
  case 7: return "Found great lost treasure.";
  case 8: return "Found buried treasure.";
  case 9: return "Bad guy spotted.";
  case 10: return nation() + " pirate amnesty.";
  case 11: return "Indians attack " + town() + ".";
  case 12: return "New gold mine in " + town() + ".";
  case 13: return "Malaria strikes " + town() + ".";
  case 14: return "New governor in " + town() + ".";
  case 15: return "Pirates plunder " + town() + ".";
  case 16: return nation() + " and " + otherNation() + " go to war.";
  case 17: return nation() + " and " + otherNation() + " make peace.";
  case 18: return nation() + " and " + otherNation() + " ally.";
  case 19: return nation() + " capture " + packedTown() + ".";
  case 22: return "Captured " + packedTown() + ".";
  case 23: return "Failed to take " + packedTown() + ".";
  case 24: return "Captured the treasure fleet.";
  case 25: return "Captured the silver train.";
  // A relative the table lacks: the ship phrase is what the old decoding left in its place.
  case 26: return "Rescued " + (p <= 3 ? LogRelative(p) : LogShipText(p));
  case 27: return "Today.";
  case 28:
  case 29: return "Accepted delivery mission.";
  case 30: return "Accepted mission.";
  case 31: return "Accepted rescue mission.";
  case 32:
  case 33: return "Completed delivery mission.";
  case 34: return "Completed mission.";
  case 35: return "Completed rescue mission.";
  case 36: return "Governor displeased by failure.";
  case 94: return "Pirate spotted.";
  case 98: return "Captured pirate.";
  default: return std::string();
  }
}
