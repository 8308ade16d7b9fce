#pragma once

#include <cstdint>
#include <string>

#include "save_fields.h"
#include "save_image.h"

// The captain's log of the save image: 8-byte entries from file offset 744, the count at
// 742..743 (the image's LogCount; save_layout.h). One entry becomes a date text, an
// event sentence (possibly empty) and the sentence's colour. The log is only read, every byte
// through the image's bounds-checked access.

struct LogEntry {
  uint16_t Day = 0; // years of 360 days, months of 30; taken as unsigned
  uint8_t Event = 0;
  uint8_t Param = 0;
};

// The number of entries the screen shows and pages through: LogCount, or, when a damaged
// count points past the loaded bytes, the number of entries wholly inside them.
inline int ShownLogCount(const SaveImage& image) { return LogEntriesInImage(image); }
LogEntry ReadLogEntry(const SaveImage& image, int i);

// The log's own tables, kept apart from the alter screen's: lower-case ships, titles with
// their nation in the same byte.
// "Jan " .. "Dec " (with the blank) for months 0..11; empty otherwise.
std::string LogMonthText(int month);
// Lower case, type 8 included: "pinnace" .. "fast galleon" for 0..8; empty otherwise.
std::string LogShipType(int type);
// "Ensign" .. "Duke" for 1..9; empty otherwise.
std::string LogTitle(int title);
// The nation of a title byte, by the whole byte: 1..9 "Spanish", 65..73 "English",
// 129..137 "French", 193..201 "Dutch"; empty otherwise.
std::string LogTitleNation(uint8_t param);
// "my sister." "my father." "my niece." "my uncle." for 0..3; empty otherwise.
std::string LogRelative(uint8_t param);

// "Mar 5": the month's abbreviation and the day of the month.
std::string LogDateText(uint16_t day);
// Era × 20 + day div 360 + 1560.
int LogYear(uint8_t era, uint16_t day);

// The name of town n for the log: the 15 name bytes of its record without the zero bytes;
// "**n**" for a number above TownCount. A record outside the loaded bytes has no name.
std::string LogTownName(const SaveImage& image, int n);
// Nation (param div 16), a blank, ship type (param mod 16).
std::string LogShipText(uint8_t param);
// Title nation, a blank, title (param mod 64).
std::string LogTitleText(uint8_t param);

// The sentence of an event; empty for a code without one.
std::string LogSentence(const SaveImage& image, uint8_t event, uint8_t param);
