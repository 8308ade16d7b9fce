// --show and --json: the whole game in the screens' own words, as the towns and log screens
// draw them, valid JSON with text in UTF-8, colours only for a terminal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/log_entries.h"
#include "game/value_colours.h"
#include "support/cli_run.h"
#include "support/program_run.h"
#include "support/saves.h"
#include "support/towns_view.h"

namespace {

// Strips blanks alone, from both ends, so a value cut out of a padded column can be compared or
// measured; tabs and line ends stay.
std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

// The lines of the text output from the one after `heading` to the next empty one.
std::vector<std::string> Section(const std::string& out, const std::string& heading) {
  const std::vector<std::string> lines = Lines(out);
  std::vector<std::string> section;
  // The heading has to be the whole line. When it is absent the result is empty, which the
  // callers' size checks turn into a failure.
  auto it = std::find(lines.begin(), lines.end(), heading);
  if (it == lines.end()) return section;
  for (++it; it != lines.end() && !it->empty(); ++it) section.push_back(*it);
  return section;
}

// One saved game is read along two paths: --show prints it as text, and a scripted run of the
// editor draws it. The text is then cut at fixed columns and each piece is looked for in the
// pixels, so a change to the layout of either side has to be matched here.
TEST(ShowCommand, TownRowsAndLogEntriesAreWhatTheScreensDraw) {
  GameDir dir;
  const GameSpec game = DemoGame(2);
  WriteSlot(dir, 0, game);
  const CliResult show = RunCli({"--show", dir.File("PIRATES0.SAV")});
  ASSERT_EQ(show.code, 0) << show.err;
  const std::vector<std::string> towns = Section(show.out, "TOWNS");
  const std::vector<std::string> log = Section(show.out, "LOG");
  // Stops the test before the loop below can read past the end: row 22, the last one compared, is
  // towns[23].
  ASSERT_GE(towns.size(), 24u); // the heading and at least 23 towns
  ASSERT_GE(log.size(), 30u);

  // The columns of a town's line: number, name, owner, forts, troops, citizens, economy, gold.
  auto column = [](const std::string& line, size_t from, size_t width) {
    // substr throws when a line is shorter than `from`, so a town's line must reach column 67,
    // where the gold starts.
    return Trim(line.substr(from, width));
  };
  // A Check that the script never reached would fail nothing by itself; these flags show that both
  // ran to their end.
  bool townsChecked = false, logChecked = false;
  // The checks need the run, and the run needs the finished script. They capture this pointer by
  // reference and read it while the script plays, by which time it is set.
  ProgramRun* running = nullptr;
  Script script = Started().Key('0').Key('T').Check([&] {
    const Framebuffer& screen = running->host.Screen();
    for (int j = 0; j < 23; ++j) {
      const std::string& line = towns[1 + j];
      const int y = ListRowY(j);
      EXPECT_EQ(column(line, 2, 3), std::to_string(j));
      EXPECT_TRUE(ShowsText(screen, 8, y, column(line, 7, 17), 14)) << line;
      const std::string owner = column(line, 24, 9);
      // An owner other than these three is expected in 14, the colour of the other columns.
      const uint8_t ownerColour = owner == "Spanish"   ? 12
                                  : owner == "English" ? 15
                                  : owner == "French"  ? 11
                                                       : 14;
      EXPECT_TRUE(ShowsText(screen, 160, y, owner, ownerColour)) << line;
      EXPECT_TRUE(ShowsText(screen, 256, y, column(line, 33, 5), 14)) << line;
      const std::string troops = column(line, 38, 8), citizens = column(line, 46, 10);
      // Numbers are right-aligned, at 8 pixels a character: troops end at x 352, so "550" starts
      // at 352 - 24 = 328. Citizens end at 440 and gold at 632.
      EXPECT_TRUE(ShowsText(screen, 352 - 8 * troops.size(), y, troops, 14)) << line;
      EXPECT_TRUE(ShowsText(screen, 440 - 8 * citizens.size(), y, citizens, 14)) << line;
      EXPECT_TRUE(ShowsText(screen, 488, y, column(line, 58, 9), 14)) << line;
      const std::string gold = column(line, 67, 9);
      EXPECT_TRUE(ShowsText(screen, 632 - 8 * gold.size(), y, gold, 14)) << line;
    }
    townsChecked = true;
  });
  script.Key(27).Key('O').Check([&] {
    const Framebuffer& screen = running->host.Screen();
    for (int k = 0; k < 50 && k < static_cast<int>(log.size()); ++k) {
      const std::string& line = log[k];
      // The log is drawn in two columns of 25: entry 24 is at x 8, y 396, and entry 25 starts the
      // second column at x 328, y 12.
      const int x = k < 25 ? 8 : 328, y = 16 * (k % 25) + 12;
      EXPECT_TRUE(ShowsText(screen, x, y, column(line, 13, 8), 7)) << line;
      const std::string sentence = line.substr(21);
      // The colour comes from the event byte of record k in the game itself, so the text must list
      // the entries in the order of the records.
      const uint8_t event = static_cast<uint8_t>(game.log[k][2]);
      EXPECT_TRUE(ShowsText(screen, x + 64, y, sentence, LogSentenceColor(event))) << line;
    }
    logChecked = true;
  });
  script.Key(27).Key('X').Key(' ');
  ProgramRun run(dir.Path(), std::move(script));
  // Has to come before Run, which plays the checks that use the pointer.
  running = &run;
  EXPECT_EQ(run.Run(), 0);
  EXPECT_TRUE(townsChecked);
  EXPECT_TRUE(logChecked);
}

TEST(ShowCommand, JsonOfTheDemoGamesHoldsEveryFieldInsideTheFile) {
  GameDir dir;
  for (int n = 0; n < 8; ++n) {
    const GameSpec game = DemoGame(n);
    WriteSlot(dir, n, game);
    const std::string file = dir.File(SlotName(n));
    const CliResult json = RunCli({"--show", "--json", file});
    ASSERT_EQ(json.code, 0) << json.err;
    // parse throws on malformed JSON and on invalid UTF-8, which fails the test as well.
    const auto doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["format"], 2);
    EXPECT_EQ(doc["length"], game.size);
    EXPECT_EQ(doc["towns"].size(), game.towns.size());
    EXPECT_EQ(doc["log"].size(), game.log.size());
    EXPECT_TRUE(doc["cut"].empty());
    auto inside = [&](const nlohmann::json& fields) {
      for (const auto& f : fields) {
        // Offsets count from 0, so the last one allowed is size - 1.
        EXPECT_LT(f["offset"].get<int>(), game.size) << f.dump();
        EXPECT_TRUE(f.contains("value")) << f.dump();
      }
    };
    for (const char* group : {"header", "record", "town_table", "log_table"}) {
      // Each group comes twice, as an array such as header_fields and as an object such as header.
      // An object holds a name once, so equal sizes also show that no two fields share a name.
      inside(doc[std::string(group) + "_fields"]);
      // The same fields keyed by name.
      EXPECT_EQ(doc[group].size(), doc[std::string(group) + "_fields"].size()) << group;
      for (const auto& f : doc[std::string(group) + "_fields"])
        EXPECT_EQ(doc[group][f["name"].get<std::string>()], f);
    }
    for (const auto& town : doc["towns"]) inside(town["fields"]);
    for (const auto& entry : doc["log"]) inside(entry["fields"]);
    EXPECT_EQ(doc["header"]["captain"]["value"], game.captain);
    // The text says the same captain, and the record's words.
    const CliResult text = RunCli({"--show", file});
    EXPECT_EQ(text.code, 0);
    // The line end in the searched text makes the name match whole, not just as the start of a
    // longer one.
    EXPECT_NE(text.out.find("Captain:          " + game.captain + "\n"), std::string::npos);
  }
}

TEST(ShowCommand, TextsFromCodePage437AreUtf8) {
  GameDir dir;
  GameSpec game = SmallGame("Jos\x82");
  game.description = "\xc9\xcd\xbb \x01 caf\x82";
  // The length is given because a plain literal would end at the zero byte and leave "Le".
  game.towns[1].name = std::string("Le\0n", 4);
  WriteSlot(dir, 1, game);
  const auto doc =
      nlohmann::json::parse(RunCli({"--show", "--json", dir.File("PIRATES1.SAV")}).out);
  EXPECT_EQ(doc["header"]["captain"]["value"], "Jos\u00e9");
  EXPECT_EQ(doc["header"]["description"]["value"], "\u2554\u2550\u2557 \u263a caf\u00e9");
  // A zero byte in a name shows as the blank the screen draws for it.
  EXPECT_EQ(doc["towns"][1]["name"], "Le n");
}

// Format 2: each number as the screens show it, as the file holds it, and its word; every
// field also by name.
TEST(ShowCommand, JsonSpeaksTheScreensNumbers) {
  GameDir dir;
  GameSpec game = SmallGame("Ann");
  // The numbers set here are the stored ones. Land counts in fifties, 20 giving 1000; troops in
  // tens, 55 giving 550; citizens in hundreds and gold in thousands.
  game.land = 20;
  game.men = 130;
  game.level = 2;
  game.towns[1].troops = 55, game.towns[1].citizens = 15, game.towns[1].gold = 176;
  // 128 is 2 times 64: the JSON gives the economy as 2 in both value and stored, not as the whole
  // byte.
  game.towns[1].economy = 128;
  WriteSlot(dir, 1, game);
  const auto doc =
      nlohmann::json::parse(RunCli({"--show", "--json", dir.File("PIRATES1.SAV")}).out);
  const struct {
    nlohmann::json field;
    long long value, stored;
    // A null here means that the field must have no "word" key at all.
    const char* word;
  } cases[] = {
      {doc["record"]["land"], 1000, 20, nullptr},
      {doc["record"]["men"], 130, 130, nullptr},
      {doc["record"]["level"], 2, 2, "Adventurer"},
      {doc["record"]["capacity"], 40, 4, nullptr},
      {doc["towns"][1]["by_name"]["troops"], 550, 55, nullptr},
      {doc["towns"][1]["by_name"]["citizens"], 1500, 15, nullptr},
      {doc["towns"][1]["by_name"]["gold"], 176000, 176, nullptr},
      {doc["towns"][1]["by_name"]["economy"], 2, 2, "Prospering"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.dump());
    EXPECT_EQ(c.field["value"], c.value);
    EXPECT_EQ(c.field["stored"], c.stored);
    EXPECT_EQ(c.field.contains("word"), c.word != nullptr);
    if (c.word) {
      EXPECT_EQ(c.field["word"], c.word);
    }
  }
  // The key inside by_name is the short one, while the field's own name carries the town's number.
  EXPECT_EQ(doc["towns"][1]["by_name"]["troops"]["name"], "town.1.troops");
  // A field without a stored number stays in the record, with null in place of a number.
  EXPECT_TRUE(doc["record"]["ship.2.type"]["stored"].is_null());
}

TEST(ShowCommand, ColoursOnlyForATerminal) {
  GameDir dir;
  WriteSlot(dir, 1, DemoGame(1));
  SaveCommand show;
  show.files = {dir.File("PIRATES1.SAV")};
  HeadlessHost host;
  Platform p(host);
  // The command is run directly, not through RunCli, so that the colour flag can be set by hand
  // without a terminal.
  CommandOutput plain, coloured;
  coloured.colour = true;
  ASSERT_EQ(RunSaveCommand(p, show, plain), 0);
  ASSERT_EQ(RunSaveCommand(p, show, coloured), 0);
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
  EXPECT_NE(coloured.out.find("\x1b[1mPARTY\x1b[0m"), std::string::npos);
  // Without the escapes the two are the same text.
  std::string stripped;
  for (size_t i = 0; i < coloured.out.size(); ++i) {
    if (coloured.out[i] == '\x1b') {
      // Moves to the 'm' that ends the escape, and the loop's ++i steps past it: for
      // "\x1b[1mPARTY" i goes from 0 to 3, and copying resumes at 4 with the P.
      i = coloured.out.find('m', i);
      continue;
    }
    stripped += coloured.out[i];
  }
  EXPECT_EQ(stripped, plain.out);
}

} // namespace
