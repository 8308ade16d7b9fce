/*
 * Makes the log of a demo game as eight-byte entries, in two passes. The first gathers episodes,
 * short runs of event codes that belong together, until they fill the length DemoLogLength gives,
 * then shuffles them and puts event 27 last. The second walks them in order, moves the day forward
 * and picks a parameter that suits each event. A single generator seeded from the caller's seed
 * feeds both passes, so adding, removing or moving one draw changes what follows it.
 */
#include "demo_log.h"

#include <algorithm>
#include <random>

namespace {

// Stories of one or a few entries; the parameters are chosen when the entries are dated.
using Episode = std::vector<uint8_t>;

// Between them these name every event code that has a sentence: 1 to 19, 22 to 36, 94, 98.
const std::vector<Episode> Covering = {
    {1},  {2},  {3},  {4},         {5},      {6},      {7},      {8},          {9},     {10},
    {11}, {12}, {13}, {14},        {15},     {16},     {17},     {18},         {19},    {22},
    {23}, {24}, {25}, {28, 1, 32}, {29, 33}, {30, 34}, {28, 36}, {31, 35, 26}, {94, 98}};

// Picks an episode with a chance proportional to its weight. The weights add up to 105; a pick of
// 32 passes the first row (30), leaves 2, and lands in the second (6), giving {3}.
Episode RandomEpisode(std::mt19937& random) {
  static const std::vector<std::pair<int, Episode>> weighted = {
      {30, {1}},         {6, {3}},         {8, {6, 4}},      {6, {6, 5}},   {5, {6}},
      {6, {4}},          {3, {5}},         {3, {8}},         {1, {7}},      {2, {9}},
      {1, {10}},         {2, {11}},        {2, {12}},        {2, {13}},     {2, {14}},
      {2, {15}},         {2, {16}},        {2, {17}},        {1, {18}},     {2, {19}},
      {2, {22}},         {1, {23}},        {1, {24}},        {1, {25}},     {3, {2}},
      {1, {26}},         {2, {28, 1, 32}}, {1, {29, 1, 33}}, {1, {30, 34}}, {1, {28, 36}},
      {1, {31, 35, 26}}, {1, {94, 98}},    {1, {94}}};
  int total = 0;
  for (const auto& w : weighted) total += w.first;
  int pick = static_cast<int>(random() % total);
  for (const auto& w : weighted) {
    if (pick < w.first) return w.second;
    pick -= w.first;
  }
  // Not reached while the weights are positive, since the pick is below their total; it gives the
  // function a result on every path.
  return {1};
}

} // namespace

// The lengths of the six demo logs: short, long, one page, more than five pages.
int DemoLogLength(int n) {
  static constexpr int lengths[] = {64, 23, 131, 47, 6, 290};
  return lengths[n % 6];
}

// Returns exactly DemoLogLength(n) entries. The table's offset in the save depends on that count,
// so DemoGame can reserve the space before the entries exist.
std::vector<LogEntryBytes> DemoLog(int n, int townCount, uint32_t seed) {
  std::mt19937 random(seed * 31 + 7);
  const int length = DemoLogLength(n);
  // The last entry is "Today."; the rest are whole episodes.
  std::vector<Episode> episodes;
  int entries = 0;
  // The covering episodes hold 37 entries, so they fit before the last one only in a log of at
  // least 38. Lengths 23 and 6 get random episodes alone.
  if (length >= 40) {
    episodes = Covering;
    for (const Episode& e : episodes) entries += static_cast<int>(e.size());
  }
  while (entries < length - 1) {
    Episode e = RandomEpisode(random);
    // An episode too long for the remaining room gives way to a single event 1, which fits because
    // the loop runs only while a place is free. The count thus ends at exactly length - 1.
    if (entries + static_cast<int>(e.size()) > length - 1) e = {1};
    entries += static_cast<int>(e.size());
    episodes.push_back(e);
  }
  // Whole episodes are shuffled, not entries, so the order inside a story survives; event 27 is
  // added afterwards to stay last.
  std::shuffle(episodes.begin(), episodes.end(), random);
  episodes.push_back({27});

  const int towns = std::max(1, townCount);
  const int packedTowns = std::min(towns, 64); // the six upper bits of a packed parameter
  auto town = [&] { return static_cast<uint8_t>(random() % towns); };
  auto nation = [&] { return static_cast<uint8_t>(random() % 4); };
  int ranks[4] = {0, 0, 0, 0};
  uint8_t missionTown = town();
  uint16_t day = static_cast<uint16_t>(20 + random() % 200);

  std::vector<LogEntryBytes> log;
  for (const Episode& episode : episodes) {
    // Episodes lie 3 to 30 days apart and entries within one 0 to 8. Even 290 entries stay below
    // day 9000, well inside 16 bits.
    day = static_cast<uint16_t>(day + 3 + random() % 28);
    for (size_t k = 0; k < episode.size(); ++k) {
      if (k > 0) day = static_cast<uint16_t>(day + random() % 9);
      const uint8_t event = episode[k];
      uint8_t param = static_cast<uint8_t>(random()); // the events without a parameter
      switch (event) {
      // Inside an episode event 1 reuses the town chosen by the entry before it: in {28, 1, 32},
      // event 28 sets missionTown and event 1 names it.
      case 1: param = k > 0 ? missionTown : town(); break;
      case 3:
      case 11:
      case 12:
      case 13:
      case 14:
      case 15: param = town(); break;
      case 2: {
        const uint8_t who = nation();
        // A nation's rank rises by one each time and stops at 9, so it never runs into the
        // nation's two upper bits. Nation 2 at rank 3 gives 131.
        if (ranks[who] < 9) ++ranks[who];
        param = static_cast<uint8_t>(64 * who + ranks[who]);
        break;
      }
      case 4:
      case 5:
      case 6: {
        // One draw a statement, in this order in every build.
        const uint32_t tens = random() % 5;
        const uint32_t ones = random() % 9;
        param = static_cast<uint8_t>(16 * tens + ones);
        break;
      }
      case 10: param = nation(); break;
      case 16:
      case 17:
      case 18: {
        const uint8_t a = nation();
        // Adding 1 to 3 modulo 4 makes the second nation differ from the first: a = 3 with a draw
        // of 1 gives b = 1, packed as 7.
        const uint8_t b = static_cast<uint8_t>((a + 1 + random() % 3) % 4);
        param = static_cast<uint8_t>(a + 4 * b);
        break;
      }
      case 19:
      case 22:
      case 23: {
        const uint8_t who = nation();
        const uint32_t where = random() % packedTowns;
        // The nation takes the two low bits and the town the six above: nation 2 and town 10 give
        // 42.
        param = static_cast<uint8_t>(who + 4 * where);
        break;
      }
      case 26: param = static_cast<uint8_t>(random() % 4); break;
      case 28:
      case 29:
      case 30:
      case 31: missionTown = town(); break;
      }
      LogEntryBytes entry;
      // All eight bytes get filler first, so bytes 3, 5, 6 and 7 keep it. The day is stored low
      // byte first: day 300 becomes 44, 1.
      for (uint8_t& b : entry) b = static_cast<uint8_t>(random());
      entry[0] = static_cast<uint8_t>(day & 0xFF);
      entry[1] = static_cast<uint8_t>(day >> 8);
      entry[2] = event;
      entry[4] = param;
      log.push_back(entry);
    }
  }
  return log;
}
