// --set's rule, checked against a brute-force search over small cases: every combination of a
// few values of the fields that bound one another (the ships, the men, the cargo, the cannon),
// in every order. A combination is taken exactly when its final state keeps every value
// within the bound its screen checks, with the other fields at their new values, and the
// result is the same whatever the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "cli/game_file.h"
#include "cli/set_command.h"
#include "game/save_layout.h"
#include "support/small_game.h"

namespace {

// Two ships, a Sloop and a Pinnace: capacity 6, room 60; 30 men; food 10, goods 5, cannon 4.
GameSpec Small() {
  GameSpec g = SmallGame("Rule");
  g.ships = {0x01, 0x00};
  g.men = 30;
  g.food = 10, g.goods = 5, g.tradeGood = 0, g.cannon = 4;
  return g;
}

struct Choice {
  const char* name;
  std::vector<std::optional<int>> values; // none: not given; -1 a ship type: None
};

const Choice Choices[] = {
    // At and past the bounds: food 53 with the ships as they are, 33 without the Pinnace, 73
    // with a third ship, 193 with a Galleon for the Pinnace; the cannon 30 beside 40 food, 90
    // beside 10.
    {"food", {std::nullopt, 0, 33, 34, 40, 53, 54, 73, 74, 193, 194}},
    {"cannon", {std::nullopt, 0, 30, 31, 90, 91}},
    {"ship.2.type", {std::nullopt, -1, 7}},
    {"ship.3.type", {std::nullopt, 0}},
    {"men", {std::nullopt, 16, 23}},
};

std::string Assignment(const char* name, int v) {
  return std::string(name) + "=" + (v < 0 ? "none" : std::to_string(v));
}

// What the rule says of a combination: taken or not, and then the numbers it leaves.
struct Expected {
  bool taken = true;
  int food = 10, cannon = 4, men = 30, ships = 2, capacity = 6;
};

Expected Oracle(const std::array<std::optional<int>, 5>& given) {
  Expected e;
  std::array<int, 9> type = {0, 1, 0, -1, -1, -1, -1, -1, -1};
  if (given[2]) type[2] = *given[2];
  if (given[3]) type[3] = *given[3];
  // The list stays whole: a ship leaves only from its end, joins only in its first gap.
  int ships = 0;
  while (ships < 8 && type[ships + 1] >= 0) ++ships;
  for (int slot = ships + 1; slot <= 8; ++slot)
    if (type[slot] >= 0) e.taken = false;
  e.ships = ships;
  e.capacity = 0;
  for (int slot = 1; slot <= ships; ++slot) e.capacity += 2 * (type[slot] + 1);
  // Each new ship comes with at least eight men a ship.
  e.men = std::max(30, 8 * ships);
  if (given[4]) {
    e.men = *given[4];
    if (e.men < 8 * ships) e.taken = false;
  }
  e.food = given[0].value_or(10);
  e.cannon = given[1].value_or(4);
  const int room = 10 * e.capacity, goods = 5;
  if (given[0] && e.food > 10 && e.food > room - goods - (e.cannon + 1) / 2) e.taken = false;
  if (given[1] && e.cannon > 4 && (e.cannon + 1) / 2 > room - goods - e.food) e.taken = false;
  return e;
}

TEST(SetRule, TakesExactlyTheFinalStatesTheScreensAllowInAnyOrder) {
  const SaveImage start = SaveImage::FromBytes(BuildSave(Small()));
  int combinations = 0, taken = 0;
  std::array<size_t, 5> pick{};
  for (;;) {
    std::array<std::optional<int>, 5> given;
    std::vector<std::string> texts;
    for (size_t c = 0; c < 5; ++c) {
      given[c] = Choices[c].values[pick[c]];
      if (given[c]) texts.push_back(Assignment(Choices[c].name, *given[c]));
    }
    const Expected e = Oracle(given);
    std::sort(texts.begin(), texts.end());
    std::optional<SaveImage> first;
    do {
      GameFile game;
      game.Store.HoldLoaded(start);
      std::vector<std::string> troubles;
      const bool applied = ApplyAssignments(game, texts, troubles);
      const SaveImage& s = game.Store.Image;
      std::string what;
      for (const std::string& t : texts) what += t + " ";
      SCOPED_TRACE(what);
      ASSERT_EQ(applied, e.taken) << (troubles.empty() ? "" : troubles[0]);
      if (!first) first = s;
      ASSERT_EQ(s, *first) << "another order, another game";
      if (!applied) {
        ASSERT_EQ(s, start);
        ASSERT_FALSE(troubles.empty());
        continue;
      }
      EXPECT_EQ(static_cast<int16_t>(s.Word(Field::Food)), e.food);
      EXPECT_EQ(s.Byte(Field::Cannon), e.cannon);
      EXPECT_EQ(static_cast<int16_t>(s.Word(Field::Men)), e.men);
      EXPECT_EQ(s.Byte(Field::ShipCount), e.ships);
      EXPECT_EQ(s.Byte(Field::Capacity), e.capacity);
    } while (std::next_permutation(texts.begin(), texts.end()));
    ++combinations;
    taken += e.taken;
    size_t c = 0;
    while (c < 5 && ++pick[c] == Choices[c].values.size()) pick[c++] = 0;
    if (c == 5) break;
  }
  // The search holds both kinds in plenty.
  EXPECT_EQ(combinations, 11 * 6 * 3 * 2 * 3);
  EXPECT_GT(taken, 20);
  EXPECT_LT(taken, combinations - 20);
}

} // namespace
