#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The words that the save's small numbers stand for.

// The text of `index` in a table of texts; empty past its end.
template <size_t N> std::string Lookup(const char* const (&table)[N], unsigned index) {
  return index < N ? table[index] : std::string();
}

// "Spanish", "English", "French", "Dutch", "pirate" (4); empty for 5..255.
std::string NationName(uint8_t nation);

std::string LevelText(uint8_t level);
std::string TitleRank(uint8_t title);
std::string SkillText(uint8_t skill);
// Bits 0..2 of a ship byte; type 5 is a Frigate from era 4 on.
std::string ShipTypeText(uint8_t ship, uint8_t era);
// Bits 4..7 of a ship byte.
std::string ConditionText(uint8_t ship);
std::string MissionText(uint8_t kind);
char RelationLetter(uint8_t relation);
std::string TradeGoodLabel(uint8_t era);
int EraYear(uint8_t era);

// Text bytes as a screen shows them: a zero byte as the blank it draws, the blanks after the
// text dropped.
std::string ShownText(std::string bytes);

// Plain decimal, "-" for a negative value.
std::string NumberText(long value);
