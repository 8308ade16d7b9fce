#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Synthetic saved games and hall-of-fame files, written from the file layout the editor
// reads. Every value is invented; bytes the editor does not know are filled from a seed, so
// that a test sees any byte that changes without reason.

struct TownSpec {
  std::string name; // up to 15 characters, zero-filled
  uint8_t owner = 0, forts = 1, troops = 10, citizens = 20;
  int16_t gold = 50;
  uint8_t economy = 64;
  uint16_t mapX = 0, mapY = 0;
  uint8_t contact = 0;
};

struct GameSpec {
  std::string description; // up to 49 characters
  std::string captain;     // up to 11 characters
  int size = 7000;         // the whole file
  uint32_t seed = 1;       // filler for the bytes the editor does not read

  uint8_t level = 1, era = 2, nationality = 1;
  std::array<uint8_t, 4> titles{0, 1, 0, 0};
  uint8_t wounds = 0, skill = 1, land = 0;
  // Relation of nation a towards b; the diagonal is left to the filler.
  std::array<std::array<uint8_t, 4>, 4> relations{};
  uint32_t personalGold = 0; // 24 bits
  uint32_t partyGold = 0;    // 24 bits
  int16_t men = 40, food = 20, tradeGood = 0, goods = 0;
  uint16_t cannon = 8; // the byte at 396 and the one after it
  std::vector<uint8_t> ships{0x01};
  bool capacityFromShips = true;
  uint8_t capacity = 0; // used when capacityFromShips is false
  uint8_t missionKind = 0, missionOrigin = 0, missionTarget = 0;
  uint8_t silverTrainTown = 100, treasureFleetTown = 100, markedTown = 0;
  std::vector<std::array<uint8_t, 8>> log;
  std::vector<TownSpec> towns;
  // Stored as the town-count byte; by default the index of the last town.
  int townCountByte = -1;
};

std::vector<uint8_t> BuildSave(const GameSpec& game);

struct FameSpec {
  std::string name;   // up to 11 characters
  std::string remark; // up to 16 characters
  uint8_t number = 0;
};

std::vector<uint8_t> BuildHallOfFame(const std::vector<FameSpec>& entries);

// A varied, invented game for slot `n`: different eras, ships, missions and towns. Its
// description names the captain's nation, the era's year and the ships the record holds.
GameSpec DemoGame(int n);
std::string DemoDescription(const GameSpec& game);
std::vector<FameSpec> DemoHallOfFame();

// Writes bytes to a file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
