// --diff: fields matched by name whatever the log's length, the bytes no field accounts for
// apart, and the exit codes of diff.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/saves.h"

namespace {

using Lines_ = std::vector<std::string>;

GameSpec Game() {
  GameSpec g = SmallGame("Diff");
  g.log = {{{0, 0, 1, 0, 0, 0, 0, 0}}, {{30, 0, 1, 0, 1, 0, 0, 0}}, {{60, 0, 8, 0, 0, 0, 0, 0}}};
  return g;
}

// The game a little later: one more entry in the log, which moves the town table 8 bytes on
// (the file keeps its length), and town 1 one thousand richer.
std::vector<uint8_t> Later(const std::vector<uint8_t>& old) {
  const int end = 744 + 8 * 3;
  std::vector<uint8_t> now = old;
  const std::vector<uint8_t> entry = {90, 0, 1, 0, 1, 0, 0, 0}; // Apr 1: visited town 1
  std::copy(old.begin() + end, old.end() - 8, now.begin() + end + 8);
  std::copy(entry.begin(), entry.end(), now.begin() + end);
  now[742] = 4;
  const int gold = 780 + 8 * 4 + 80 * 1 + 14;
  now[gold] = static_cast<uint8_t>(now[gold] + 1);
  return now;
}

class DiffCommand : public testing::Test {
protected:
  void SetUp() override {
    old = BuildSave(Game());
    dir.Write("OLD.SAV", old);
  }
  CliResult Diff(const std::vector<uint8_t>& now, bool json = false) {
    dir.Write("NEW.SAV", now);
    if (json) return RunCli({"--diff", "--json", dir.File("OLD.SAV"), dir.File("NEW.SAV")});
    return RunCli({"--diff", dir.File("OLD.SAV"), dir.File("NEW.SAV")});
  }
  GameDir dir;
  std::vector<uint8_t> old;
};

TEST_F(DiffCommand, TheSameGameIsNoDifference) {
  const CliResult r = Diff(old);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(r.err.empty());
}

TEST_F(DiffCommand, ALongerLogStillComparesTownWithTown) {
  const CliResult r = Diff(Later(old));
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_EQ(Lines(r.out),
            (Lines_{"town.1.gold (Town 1): 50000 \u2192 51000", "log.count: 3 \u2192 4",
                    "log.4: (none) \u2192 1600 Apr 1: Visited Town 1."}));
  const auto doc = nlohmann::json::parse(Diff(Later(old), true).out);
  EXPECT_EQ(doc["same"], false);
  EXPECT_EQ(doc["fields"][0]["name"], "town.1.gold");
  EXPECT_EQ(doc["fields"][0]["old"]["value"], 50000);
  EXPECT_EQ(doc["fields"][0]["new"]["value"], 51000);
  EXPECT_EQ(doc["fields"][0]["old"]["stored"], 50);
  EXPECT_EQ(doc["fields"][0]["new"]["stored"], 51);
  EXPECT_TRUE(doc["log"][0]["old"].is_null());
  EXPECT_EQ(doc["log"][0]["new"]["sentence"], "Visited Town 1.");
  EXPECT_TRUE(doc["bytes"].empty());
}

TEST_F(DiffCommand, BytesNoFieldCoversAreListedApart) {
  std::vector<uint8_t> now = Later(old);
  now[13] ^= 0x01;  // between the signature and the description
  now[397] ^= 0x02; // the byte after the cannon, which no screen shows
  now[416] ^= 0x08; // bit 3 of the first ship, neither its type nor its condition
  const int unused = 780 + 8 * 4 + 80 * 2 + 1; // a byte of town 2 that nothing reads
  now[unused] ^= 0xFF;
  const int economy = 780 + 8 * 4 + 16; // its low six bits, carried along by the screens
  now[economy] ^= 0x01;
  const CliResult r = Diff(now);
  EXPECT_EQ(r.code, 1);
  auto hex = [](uint8_t b) {
    static constexpr char d[] = "0123456789abcdef";
    return std::string{d[b >> 4], d[b & 15]};
  };
  const Lines_ lines = Lines(r.out);
  const Lines_ tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail,
            (Lines_{"Bytes that no field covers:",
                    "  offset 13: " + hex(old[13]) + " \u2192 " + hex(now[13]),
                    "  offset 397: " + hex(old[397]) + " \u2192 " + hex(now[397]),
                    "  offset 416: " + hex(old[416]) + " \u2192 " + hex(now[416]),
                    "  offset " + std::to_string(economy - 8) + ", now " + std::to_string(economy) +
                        ": " + hex(old[economy - 8]) + " \u2192 " + hex(now[economy]),
                    "  offset " + std::to_string(unused - 8) + ", now " + std::to_string(unused) +
                        ": " + hex(old[unused - 8]) + " \u2192 " + hex(now[unused])}))
      << r.out;
}

TEST_F(DiffCommand, AnotherLengthIsADifference) {
  std::vector<uint8_t> now = old;
  now.resize(old.size() + 100, 0);
  const CliResult r = Diff(now);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(Lines(r.out), (Lines_{"Bytes that no field covers:", "  length: 7000 \u2192 7100"}));
}

} // namespace
