/*
 * Turns game descriptions into the bytes of saved games and hall-of-fame files, and invents the
 * demo games to feed in. DemoGame fills a GameSpec from the slot number, with AddDemoTowns and
 * DemoLog supplying the tables; BuildSave then lays it over a buffer of seeded filler at fixed
 * offsets, and WriteFile stores the result. The log has a variable length and the town table
 * follows it, so table offsets are computed from the number of log entries. The same spec gives
 * the same bytes.
 */
#include "save_builder.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "demo_log.h"
#include "demo_towns.h"

namespace {

// Writes exactly `width` bytes, cutting longer text and padding shorter text with zeros. It goes
// by the string's size, so a zero byte inside the text and what follows it are copied too.
void Text(std::vector<uint8_t>& b, int offset, const std::string& text, int width) {
  for (int i = 0; i < width; ++i)
    b[offset + i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0;
}

void Word(std::vector<uint8_t>& b, int offset, uint16_t v) {
  b[offset] = v & 0xFF;
  b[offset + 1] = v >> 8;
}

// Stores the low 24 bits, low byte first; anything above 16777215 loses its top byte.
void Triple(std::vector<uint8_t>& b, int offset, uint32_t v) {
  b[offset] = v & 0xFF;
  b[offset + 1] = (v >> 8) & 0xFF;
  b[offset + 2] = (v >> 16) & 0xFF;
}

} // namespace

// The fixed fields are written without a bounds check, so g.size must be at least 744. The log,
// the town count and the towns behind them are checked against the size.
std::vector<uint8_t> BuildSave(const GameSpec& g) {
  std::vector<uint8_t> b(g.size);
  std::mt19937 random(g.seed);
  for (uint8_t& byte : b) byte = static_cast<uint8_t>(random());

  std::memcpy(b.data(), "PIRATES! GOLD", 13);
  // The description runs to the first zero within offsets 14..62; the captain's name within
  // 178..188.
  Text(b, 14, g.description, g.description.size() < 49 ? g.description.size() + 1 : 49);
  // A text shorter than its field gets one closing zero and the filler stays behind it; a text
  // that fills the field has no zero. "Isa Marin" writes 10 bytes and leaves offset 188 as filler,
  // while "Willem Daan" takes all 11.
  Text(b, 178, g.captain, g.captain.size() < 11 ? g.captain.size() + 1 : 11);

  b[95] = g.level;
  b[96] = g.silverTrainTown;
  b[97] = g.treasureFleetTown;
  for (int n = 0; n < 4; ++n) b[111 + n] = g.titles[n];
  b[120] = g.wounds;
  b[121] = g.skill;
  b[123] = g.markedTown;
  b[124] = g.era;
  // Row a, column c of the relations lies at 162 + 4a + c, so nation 1 towards nation 2 is at 168.
  // Offsets 162, 167, 172 and 177 are the diagonal.
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 4; ++c)
      if (a != c) b[162 + 4 * a + c] = g.relations[a][c];
  Triple(b, 238, g.personalGold);
  b[242] = g.land;

  Word(b, 390, static_cast<uint16_t>(g.men));
  b[392] = static_cast<uint8_t>(g.ships.size());
  b[394] = g.nationality;
  Word(b, 396, g.cannon);
  Word(b, 398, static_cast<uint16_t>(g.food));
  Word(b, 400, static_cast<uint16_t>(g.tradeGood));
  uint8_t capacity = g.capacity;
  if (g.capacityFromShips) {
    capacity = 0;
    // Only the low three bits, the ship type, count: type 1 adds 4 and type 7 adds 16, whatever
    // the condition bits above them say.
    for (uint8_t ship : g.ships) capacity += 2 * ((ship % 8) + 1);
  }
  b[404] = capacity;
  // Unused ship slots are cleared rather than left as filler. Zero is also a valid ship byte (type
  // 0, condition 0), so the count at 392 tells the two apart.
  for (int s = 0; s < 8; ++s) b[416 + s] = s < static_cast<int>(g.ships.size()) ? g.ships[s] : 0;
  Triple(b, 426, g.partyGold);
  Word(b, 430, static_cast<uint16_t>(g.goods));
  b[614] = g.missionKind;
  b[616] = g.missionOrigin;
  b[618] = g.missionTarget;

  const int logCount = static_cast<int>(g.log.size());
  Word(b, 742, static_cast<uint16_t>(logCount));
  // Counting from 1 puts the first entry at 744. Bytes past the end of the file are dropped.
  for (int i = 1; i <= logCount; ++i)
    for (int k = 0; k < 8; ++k)
      if (736 + 8 * i + k < g.size) b[736 + 8 * i + k] = g.log[i - 1][k];
  const int townCountAt = 776 + 8 * logCount;
  // A negative townCountByte means the last town's index, here size - 1. With no towns that is -1,
  // stored as 0.
  int townCount = g.townCountByte >= 0 ? g.townCountByte : static_cast<int>(g.towns.size()) - 1;
  if (townCountAt < g.size) b[townCountAt] = static_cast<uint8_t>(townCount < 0 ? 0 : townCount);
  for (size_t t = 0; t < g.towns.size(); ++t) {
    // With 64 log entries the count byte is at 1288 and the first record at 1292. A record is
    // written whole or not at all, and the bytes of it not set below keep their filler.
    const int r = 780 + 8 * logCount + 80 * static_cast<int>(t);
    if (r + 80 > g.size) break;
    const TownSpec& town = g.towns[t];
    b[r + 6] = town.owner;
    b[r + 8] = town.forts;
    b[r + 10] = town.troops;
    b[r + 12] = town.citizens;
    Word(b, r + 14, static_cast<uint16_t>(town.gold));
    b[r + 16] = town.economy;
    b[r + 22] = town.contact;
    Word(b, r + 58, town.mapX);
    Word(b, r + 60, town.mapY);
    Text(b, r + 64, town.name, 15);
  }
  return b;
}

// Each record takes 70 bytes, with the name at 6 to 16 and the remark at 38 to 53, closed by a
// zero only when shorter than the field. The filler seed is fixed, so equal entries give equal
// files.
std::vector<uint8_t> BuildHallOfFame(const std::vector<FameSpec>& entries) {
  std::vector<uint8_t> b(70 * entries.size());
  std::mt19937 random(7);
  for (uint8_t& byte : b) byte = static_cast<uint8_t>(random());
  for (size_t r = 0; r < entries.size(); ++r) {
    const int at = 70 * static_cast<int>(r);
    b[at] = entries[r].number;
    Text(b, at + 6, entries[r].name, entries[r].name.size() < 11 ? entries[r].name.size() + 1 : 11);
    Text(b, at + 38, entries[r].remark,
         entries[r].remark.size() < 16 ? entries[r].remark.size() + 1 : 16);
  }
  return b;
}

namespace {

// The ship types as the editor names them: type 5 is a Frigate from era 4 on.
std::string ShipType(uint8_t ship, uint8_t era) {
  static const char* types[] = {"Pinnace",     "Sloop",        "Barque",      "Cargo Fluyt",
                                "Merchantman", "Fast Galleon", "War Galleon", "Galleon"};
  return ship % 8 == 5 && era >= 4 ? "Frigate" : types[ship % 8];
}

} // namespace

// Needs at least one ship, because both forms read ships[0]. The default spec gives "English,
// 1600, one Sloop".
std::string DemoDescription(const GameSpec& g) {
  static const char* nations[] = {"Spanish", "English", "French", "Dutch"};
  std::string ships = g.ships.size() == 1 ? "one " + ShipType(g.ships[0], g.era)
                                          : std::to_string(g.ships.size()) + " ships led by a " +
                                                ShipType(g.ships[0], g.era);
  return std::string(nations[g.nationality % 4]) + ", " + std::to_string(1560 + 20 * g.era) + ", " +
         ships;
}

// The steps depend on each other: the description needs the ships, era and nationality, the town
// table needs the log's length, and the log entries need the number of towns.
GameSpec DemoGame(int n) {
  static const char* captains[] = {"Ned Colder",  "Isa Marin", "Willem Daan",
                                   "Henri Roque", "Amos Keel", "Diego Serra"};
  GameSpec g;
  g.seed = 1000 + n;
  g.captain = captains[n % 6];
  std::mt19937 random(g.seed);
  g.era = static_cast<uint8_t>(n % 6);
  g.level = static_cast<uint8_t>(n % 4);
  g.nationality = static_cast<uint8_t>(n % 4);
  for (uint8_t& t : g.titles) t = static_cast<uint8_t>(random() % 10);
  g.wounds = static_cast<uint8_t>(random() % 21);
  g.skill = static_cast<uint8_t>(1 + random() % 5);
  g.land = static_cast<uint8_t>(random() % 40);
  const uint8_t relation[] = {0, 1, 255};
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) g.relations[a][b] = g.relations[b][a] = relation[random() % 3];
  g.personalGold = 5120 * (random() % 40);
  // One draw a statement: two in one expression come in an order the compiler chooses, and
  // the same seed would make another game in another build.
  const uint32_t heaps = 1 + random() % 30;
  const uint32_t loose = random() % 5120;
  g.partyGold = 5120 * heaps + loose;
  const int shipCount = 1 + static_cast<int>(random() % 4);
  g.ships.clear();
  for (int s = 0; s < shipCount; ++s) {
    const uint32_t type = random() % 8;
    const uint32_t condition = random() % 4;
    // The type fills bits 0 to 2 and the condition bits 4 and 5, so type 5 in condition 2 is 0x25.
    g.ships.push_back(static_cast<uint8_t>(type | condition << 4));
  }
  g.men = static_cast<int16_t>(8 * shipCount + random() % 120);
  g.cannon = static_cast<uint16_t>(4 + random() % 24);
  g.food = static_cast<int16_t>(10 + random() % 40);
  g.goods = static_cast<int16_t>(random() % 20);
  g.tradeGood = static_cast<int16_t>(random() % 20);
  // Even slots have no mission and make no draw here, so the draws that follow sit one place
  // earlier in the sequence than in odd slots.
  g.missionKind = static_cast<uint8_t>(n % 2 ? 1 + random() % 5 : 0);
  g.missionOrigin = static_cast<uint8_t>(random() % 25);
  g.missionTarget = static_cast<uint8_t>(random() % 25);
  g.silverTrainTown = static_cast<uint8_t>(random() % 2 ? random() % 25 : 100);
  g.treasureFleetTown = static_cast<uint8_t>(random() % 2 ? random() % 25 : 100);
  g.markedTown = static_cast<uint8_t>(random() % 25);
  // The town table lies behind the log, and the log names the table's towns: the log's length
  // first, then the towns, then the entries.
  g.log.resize(DemoLogLength(n));
  g.description = DemoDescription(g);
  // Listed saves are longer than 6000 bytes; the images hold 9000.
  g.size = 6200 + 8 * static_cast<int>(g.log.size()) + static_cast<int>(random() % 2000);
  // The town table and the three town pointers (set above too, to keep the draws in order).
  AddDemoTowns(g, n);
  // The new log has the length reserved above, so the table offset AddDemoTowns used for the file
  // size still holds.
  g.log = DemoLog(n, static_cast<int>(g.towns.size()), g.seed);
  return g;
}

std::vector<FameSpec> DemoHallOfFame() {
  return {{"Ned Colder", "Governor", 212},     {"Isa Marin", "Marquis^s heir", 187},
          {"Amos Keel", "Rich merchant", 150}, {"Henri Roque", "Admiral", 131},
          {"Willem Daan", "Land owner", 99},   {"Diego Serra", "Duke", 87},
          {"Tom Bramble", "Retired", 64},      {"Ada Lorne", "Pauper", 40},
          {"Jon Vane", "Prisoner", 12},        {"Kit Sable", "Beggar", 7}};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, since fclose comes first in the expression. Its
  // result counts because buffered bytes may fail only when flushed at closing.
  return std::fclose(f) == 0 && ok;
}
