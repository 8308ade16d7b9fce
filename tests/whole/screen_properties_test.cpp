// Random scripts on every screen of a few generated games, each run checked as the fuzzer
// checks it: files that were not saved keep their bytes, and a saved file keeps its length
// and differs only where an opened screen may edit. Seeded, so every run is the same.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "savegen/save_builder.h"
#include "whole_run.h"

namespace {

constexpr uint8_t Esc = 27, Enter = 13;

// The sanitizer build runs one script in five: unoptimised, with its checks, a run there costs
// about twelve times as much, and the normal build runs them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Share = 5;
#else
constexpr int Share = 1;
#endif

struct Cell {
  int col, row;
};

struct ScreenPlan {
  const char* name;
  uint8_t key; // opens the screen from the main screen; 0 for the main screen itself
  std::string keys;
  std::vector<uint8_t> extended;
  std::vector<Cell> hot; // cells worth pressing more often than others
  int scripts;
};

// The test's name already says the screen; this keeps gtest from printing the plan as bytes.
void PrintTo(const ScreenPlan& plan, std::ostream* os) { *os << plan.name; }

std::vector<Cell> Grid(std::initializer_list<int> cols, std::initializer_list<int> rows) {
  std::vector<Cell> cells;
  for (int c : cols)
    for (int r : rows) cells.push_back({c, r});
  return cells;
}

std::vector<Cell> AlterCells() {
  std::vector<Cell> cells =
      Grid({12, 23}, {17, 19, 21, 23, 25, 27, 36, 38, 40, 42, 51, 53, 55, 57});
  for (Cell c : Grid({36, 53, 59, 76}, {5, 8, 11, 14, 17, 20, 23, 26})) cells.push_back(c);
  for (Cell c : Grid({39, 43, 47, 51}, {51, 53, 55, 57})) cells.push_back(c);
  for (Cell c : Grid({7, 12, 18}, {8})) cells.push_back(c);
  for (Cell c : Grid({60, 68, 76}, {49, 50})) cells.push_back(c); // the step buttons, RESET
  return cells;
}

std::vector<Cell> TownCells() {
  std::vector<Cell> cells;
  for (int row = 5; row <= 51; ++row)
    for (int col : {20, 26, 32, 41, 43, 51, 54, 61, 67, 72, 78}) cells.push_back({col, row});
  for (Cell c : Grid({48, 60}, {57})) cells.push_back(c); // PgUp, PgDn
  return cells;
}

const ScreenPlan Plans[] = {
    {"main", 0, "0123456789LSF P", {}, Grid({5, 20, 40}, {37, 39, 41, 43, 45, 47}), 90},
    {"alter", 'A', "123OTHRr", {}, AlterCells(), 150},
    {"towns", 'T', "8293", {72, 80, 73, 81}, TownCells(), 150},
    {"map", 'M', "MT ", {72, 80}, {}, 60},
    {"log", 'O', "7193", {73, 81, 71, 79}, Grid({48, 60, 36, 24}, {57}), 60},
    {"fame", 'F', "F", {}, {}, 30},
};

std::vector<GameSpec> Games() {
  std::vector<GameSpec> games{DemoGame(1)};
  GameSpec many = DemoGame(3);
  many.towns.resize(61);
  for (size_t t = 25; t < many.towns.size(); ++t) many.towns[t].name = "Town " + std::to_string(t);
  many.log.resize(6);
  many.size = 8800;
  games.push_back(many);
  GameSpec few = DemoGame(4);
  few.towns.resize(3);
  few.townCountByte = 40; // says more towns than the file holds
  few.size = 7000;
  games.push_back(few);
  return games;
}

// The mouse cells on the towns' squares of the map, where a press opens a town's box.
std::vector<Cell> MapTowns(const GameSpec& game) {
  std::vector<Cell> cells;
  for (const TownSpec& t : game.towns) cells.push_back({(t.mapX + 80) / 8, (t.mapY + 30) / 8});
  return cells;
}

FuzzCase RandomScript(const ScreenPlan& plan, const std::vector<Cell>& hot,
                      const std::vector<uint8_t>& save, std::mt19937& rng) {
  FuzzCase c;
  c.save = save;
  c.fame = BuildHallOfFame(DemoHallOfFame());
  for (int f = 1; f < 10; ++f) c.files[f].kind = FileKind::Missing;
  c.Key(' ').Key('0');
  if (plan.key) c.Key(plan.key);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int events = 5 + pick(30);
  for (int i = 0; i < events; ++i) {
    const int what = pick(10);
    const uint8_t buttons = static_cast<uint8_t>(pick(10) < 6 ? 1 : pick(4) == 0 ? 3 : 2);
    if (what < 4 && !hot.empty()) {
      const Cell cell = hot[pick(static_cast<int>(hot.size()))];
      c.Cell(cell.col, cell.row, buttons);
    } else if (what < 6) {
      // Anywhere but on the EXIT buttons, which would end the screen at once.
      int col = pick(80), row = pick(60);
      if (row >= 56 && col >= 71) row = pick(56);
      c.Cell(col, row, buttons);
    } else if (what < 8 || plan.extended.empty()) {
      uint8_t key = static_cast<uint8_t>(plan.keys[pick(static_cast<int>(plan.keys.size()))]);
      c.Key(key);
      if (key == 'P') c.Keys(pick(2) ? "GAME" : "NOWHERE").Key(Enter);
    } else {
      c.Extended(plan.extended[pick(static_cast<int>(plan.extended.size()))]);
    }
    if (pick(8) == 0) c.Gap(pick(120));
  }
  c.Key(Esc).Key('S').Key(Esc).Key(' ');
  return c;
}

class ScreenProperties : public testing::TestWithParam<ScreenPlan> {};

TEST_P(ScreenProperties, RandomScriptsChangeOnlyWhatTheScreenEdits) {
  const ScreenPlan& plan = GetParam();
  std::mt19937 rng(static_cast<uint32_t>(plan.key) * 7919 + 17);
  int opened = 0, changed = 0, runs = 0;
  for (const GameSpec& game : Games()) {
    const std::vector<uint8_t> save = BuildSave(game);
    const std::vector<Cell> hot = plan.key == 'M' ? MapTowns(game) : plan.hot;
    for (int i = 0; i < plan.scripts / 3; ++i) {
      const FuzzCase c = RandomScript(plan, hot, save, rng);
      if (i % Share != 0) continue;
      ++runs;
      const RunReport report = RunWholeProgram(c);
      ASSERT_TRUE(report.findings.empty())
          << plan.name << ", game of " << game.captain << ", script " << i << ":\n"
          << Describe(report);
      opened += report.screens.any();
      changed += report.changedSaves;
    }
  }
  // The scripts reach what they are meant to: the editing screens open and their edits are
  // saved; the others edit nothing.
  const bool editing = plan.key == 'A' || plan.key == 'T';
  if (editing) {
    EXPECT_EQ(opened, runs);
    EXPECT_GT(changed, runs / 4);
  } else if (plan.key != 0) {
    EXPECT_EQ(changed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenProperties, testing::ValuesIn(Plans),
                         [](const testing::TestParamInfo<ScreenPlan>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
