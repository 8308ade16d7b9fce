#include "demo_towns.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Invented names, at most 15 characters each; one for every record of the largest table.
const char* const Names[] = {
    "Puerto Alto",  "Santa Lucia",   "Port Meridian", "Bahia Clara",   "Fort Amber",
    "San Telmo",    "Isla Verde",    "Cabo Negro",    "Port Weller",   "Nieuw Haven",
    "St. Barnabe",  "Villa Rosa",    "Marlow Bay",    "Punta Brava",   "Cay Solano",
    "Fort Oranje",  "Port Lisle",    "Rio Dorado",    "Beaumont",      "Kaap Sterre",
    "Santo Cristo", "Port Tamsin",   "La Caleta",     "Greenhollow",   "Vrijburg",
    "San Anselmo",  "Bahia Honda",   "Port Royalty",  "Les Salines",   "Fort Kestrel",
    "Nuevo Leon",   "Willemsdorp",   "Punta Gorda",   "Cape Harrow",   "Santa Ines",
    "Mont Cerise",  "Port Aubrey",   "Isla Mora",     "Zeelandia",     "Rio Blanco",
    "Fort Dunmore", "San Lorenzo",   "Baie Doree",    "Tiller's Cove", "Cabo Sombra",
    "Nieuw Veere",  "Port Ashgrove", "Santa Marta",   "Pointe Grise",  "Fort Hallam",
    "Las Palmitas", "Oosterhaven",   "Port Lantern",  "San Cosme",     "Cay Hollis",
    "Ile Verte",    "Fort Bastion",  "Rio Sereno",    "Brackwater",    "Santa Fiora",
    "Kaap Helder"};
constexpr int NameCount = static_cast<int>(sizeof Names / sizeof Names[0]);

// The coastline the map draws, polygon by polygon, without the closing points.
constexpr int Coast[][2] = {
    // The mainland.
    {0, 0},
    {191, 0},
    {185, 6},
    {185, 10},
    {183, 12},
    {184, 26},
    {192, 47},
    {205, 77},
    {205, 100},
    {200, 105},
    {173, 70},
    {174, 49},
    {161, 36},
    {108, 36},
    {109, 44},
    {50, 40},
    {7, 83},
    {7, 145},
    {18, 185},
    {48, 200},
    {80, 198},
    {94, 189},
    {97, 170},
    {120, 165},
    {137, 170},
    {119, 218},
    {114, 233},
    {144, 229},
    {174, 233},
    {180, 251},
    {174, 298},
    {208, 333},
    {212, 333},
    {234, 325},
    {240, 325},
    {240, 326},
    {250, 327},
    {260, 330},
    {268, 338},
    {281, 301},
    {297, 285},
    {315, 277},
    {329, 252},
    {342, 257},
    {326, 276},
    {331, 288},
    {324, 300},
    {330, 310},
    {342, 302},
    {333, 290},
    {334, 284},
    {352, 266},
    {351, 261},
    {355, 256},
    {358, 266},
    {371, 267},
    {378, 272},
    {404, 268},
    {425, 263},
    {425, 255},
    {450, 254},
    {480, 274},
    {480, 340},
    {251, 340},
    {243, 330},
    {235, 330},
    {220, 340},
    {180, 340},
    {116, 298},
    {96, 270},
    {72, 242},
    {48, 228},
    {28, 238},
    {0, 228},
    // The two islands.
    {182, 132},
    {208, 133},
    {290, 157},
    {282, 163},
    {265, 163},
    {247, 165},
    {247, 163},
    {256, 157},
    {194, 142},
    {190, 142},
    {164, 160},
    {164, 158},
    {290, 172},
    {301, 174},
    {305, 173},
    {308, 171},
    {307, 162},
    {298, 160},
    {298, 158},
    {301, 156},
    {317, 154},
    {333, 155},
    {357, 165},
    {352, 170},
    {349, 167},
    {333, 168},
    {320, 171},
    {317, 177},
    {290, 175}};

// The town-count byte of each demo game (the list shows towns 0 to it) and its pointer bytes:
// a town's index, or 100 and more for none.
struct TableShape {
  int townCount;
  uint8_t silverTrain, treasureFleet, marked;
};
constexpr TableShape Shapes[] = {{47, 12, 100, 5}, {60, 100, 33, 150}, {40, 255, 200, 100},
                                 {53, 20, 20, 20}, {44, 100, 7, 255},  {58, 41, 100, 41}};

constexpr int TableStart = 780, RecordSize = 80, LogEntrySize = 8, LargestFile = 9000,
              SmallestFile = 6001;

// `count` distinct indexes below `limit` in random order (count <= limit).
std::vector<int> Distinct(std::mt19937& random, int limit, int count) {
  std::vector<int> all(limit);
  for (int i = 0; i < limit; ++i) all[i] = i;
  std::shuffle(all.begin(), all.end(), random);
  all.resize(count);
  return all;
}

} // namespace

const std::vector<std::pair<int, int>>& CoastPoints() {
  static const std::vector<std::pair<int, int>> points = [] {
    std::vector<std::pair<int, int>> kept;
    for (const auto& c : Coast) {
      const int x = c[0], y = c[1];
      if (x == 0 || y == 0 || x == 480 || y == 340) continue; // the map's border, not a coast
      const bool crowded = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
        return std::abs(k.first - x) < 5 && std::abs(k.second - y) < 5;
      });
      if (!crowded) kept.emplace_back(x, y);
    }
    return kept;
  }();
  return points;
}

void AddDemoTowns(GameSpec& g, int n) {
  const TableShape& shape = Shapes[n % 6];
  std::mt19937 random(5000 + n);

  // The table lies behind the log; the file must hold it and stay within 6001..9000 bytes.
  const int tableAt = TableStart + LogEntrySize * static_cast<int>(g.log.size());
  int records = shape.townCount + 1;
  records = std::min(records, std::max(1, (LargestFile - tableAt) / RecordSize));
  g.size = std::clamp(std::max(g.size, tableAt + RecordSize * records), SmallestFile, LargestFile);

  const std::vector<std::pair<int, int>>& coast = CoastPoints();
  const std::vector<int> places = Distinct(random, static_cast<int>(coast.size()),
                                           std::min(records, static_cast<int>(coast.size())));
  g.towns.clear();
  for (int t = 0; t < records; ++t) {
    TownSpec town;
    town.name = Names[(t + 7 * n) % NameCount];
    town.owner = static_cast<uint8_t>(random() % 4);
    town.forts = static_cast<uint8_t>(random() % 5);
    town.troops = static_cast<uint8_t>(1 + random() % 60);
    town.citizens = static_cast<uint8_t>(2 + random() % 98);
    town.gold = static_cast<int16_t>(random() % 501);
    // One draw a statement, in this order in every build.
    const uint32_t level = random() % 4;
    const uint32_t stock = random() % 64;
    town.economy = static_cast<uint8_t>(level << 6 | stock);
    const uint32_t kind = random() % 4;
    const uint32_t rest = random() % 64;
    town.contact = static_cast<uint8_t>(kind << 6 | rest);
    const auto& [x, y] = coast[places[t % places.size()]];
    town.mapX = static_cast<uint16_t>(x + static_cast<int>(random() % 3) - 1);
    town.mapY = static_cast<uint16_t>(y + static_cast<int>(random() % 3) - 1);
    g.towns.push_back(town);
  }

  // Every value of the small ranges somewhere in each table: owners, forts, economy levels,
  // contacts, and gold at both ends.
  if (records >= 8) {
    const std::vector<int> some = Distinct(random, records, 8);
    for (int k = 0; k < 4; ++k) {
      g.towns[some[k]].owner = static_cast<uint8_t>(k);
      g.towns[some[k]].economy = static_cast<uint8_t>(k << 6 | (g.towns[some[k]].economy & 63));
      g.towns[some[4 + k]].contact = static_cast<uint8_t>(k << 6 | (random() % 64));
    }
    for (int k = 0; k < 5; ++k) g.towns[some[k]].forts = static_cast<uint8_t>(k);
    g.towns[some[5]].gold = 0;
    g.towns[some[6]].gold = 500;
  }

  // A few names carry a zero byte and the end of an older, longer name behind it, as a name
  // field that was written over does.
  for (int t = 3; t < records; t += 9) {
    std::string& name = g.towns[t].name;
    const std::string older = Names[(t + 11) % NameCount];
    if (name.size() + 2 <= 15 && older.size() > name.size() + 1)
      name = name + '\0' + older.substr(name.size() + 1, 15 - name.size() - 1);
  }

  g.townCountByte = records - 1;
  g.silverTrainTown = shape.silverTrain;
  g.treasureFleetTown = shape.treasureFleet;
  g.markedTown = shape.marked;
}
