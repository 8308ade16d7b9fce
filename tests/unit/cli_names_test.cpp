// Names and words as the screens say them, on the command line: the nations' words beside the
// table's, the trade good by its label, "_" for blanks, ranges for an index past the items,
// relations in words and a pair once, towns by number with their names, the marked town past
// the table, signed positions, and a text's bytes behind its zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/saves.h"

namespace {

GameSpec Game() {
  GameSpec g = SmallGame("Names");
  g.era = 2; // the trade good is tobacco
  g.ships = {0x01, 0x02};
  g.men = 40;
  return g;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// --set: what it takes by the screens' names and words, and what it says of the names it does
// not know.
TEST(CliNames, SetTakesTheScreensNamesAndWords) {
  const struct {
    const char* assignment;
    int code;
    const char* line; // on standard output for a change, on standard error for a refusal
  } cases[] = {
      {"title.dutch=duke", 0, "title.holland: None \u2192 Duke"},
      {"TITLE.Spanish=Captain", 0, "title.spain: None \u2192 Captain"},
      {"relation.english.french=war", 0, "relation.england.france: peace \u2192 war"},
      {"tobacco=5", 0, "trade_good: 0 \u2192 5"},
      {"ship.2.type=cargo_fluyt", 0, "ship.2.type: Barque \u2192 Cargo Fluyt"},
      {"ship.1.condition=sail_damage", 0, "ship.1.condition: OK \u2192 Sail Damage"},
      {"ship.9.type=sloop", 2, "no field is named 'ship.9.type': ships 1 to 8"},
      {"ship.0.condition=ok", 2, "no field is named 'ship.0.condition': ships 1 to 8"},
      {"town.61.owner=1", 2, "no field is named 'town.61.owner': towns 0 to 2"},
      {"title.dutc=duke", 2, "no field is named 'title.dutc'; did you mean title.dutch?"},
      {"tobaco=5", 2, "no field is named 'tobaco'; did you mean tobacco?"},
      // Another era's label is not this game's.
      {"hides=5", 2, "no field is named 'hides'"},
  };
  for (const auto& c : cases) {
    GameDir dir;
    WriteSlot(dir, 1, Game());
    const std::string file = dir.File("PIRATES1.SAV");
    const CliResult r = RunCli({"--set", file, c.assignment});
    SCOPED_TRACE(c.assignment);
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 0) {
      EXPECT_TRUE(Contains(Lines(r.out), c.line)) << r.out;
    } else {
      EXPECT_EQ(Lines(r.err),
                std::vector<std::string>{"quartermaster: " + file + ": not changed: " + c.line});
    }
  }
}

// A mistyped name of any length is answered at once: the nearest names are looked for only
// among those of about its length.
TEST(CliNames, AVeryLongMistypedNameIsAnsweredAtOnce) {
  GameDir dir;
  WriteSlot(dir, 1, Game());
  const std::string file = dir.File("PIRATES1.SAV");
  const std::string name(1 << 20, 'm');
  const CliResult r = RunCli({"--set", file, name + "=1"});
  EXPECT_EQ(r.code, 2);
  ASSERT_EQ(Lines(r.err).size(), 1u);
  EXPECT_EQ(Lines(r.err)[0].find("did you mean"), std::string::npos);
}

// --diff and --show in the screens' words.
TEST(CliNames, DiffAndShowSayWhatTheScreensSay) {
  const struct {
    const char* what;
    std::function<void(GameSpec&)> change;
    std::vector<std::string> lines; // of --diff, in order
  } cases[] = {
      {"a relation, both ways",
       [](GameSpec& g) { g.relations[0][2] = g.relations[2][0] = 255; },
       {"relation.spain.france: peace \u2192 war"}},
      {"a relation, one way only",
       [](GameSpec& g) { g.relations[2][0] = 1; },
       {"relation.france.spain: peace \u2192 allied"}},
      {"a town renamed",
       [](GameSpec& g) {
         g.towns[1].name = "Havana";
         g.towns[1].troops = 20;
       },
       {"town.1.troops (Town 1 \u2192 Havana): 100 \u2192 200",
        "town.1.name (Town 1 \u2192 Havana): \"Town 1\" \u2192 \"Havana\""}},
      {"a position off the map's left edge",
       [](GameSpec& g) { g.towns[0].mapX = 0xFFFB; },
       {"town.0.x (Town 0): 0 \u2192 -5"}},
      {"the marked town past the table",
       [](GameSpec& g) { g.markedTown = 9; },
       {"marked_town: Town 0 \u2192 none"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir dir;
    GameSpec now = Game();
    c.change(now);
    dir.Write("OLD.SAV", BuildSave(Game()));
    dir.Write("NEW.SAV", BuildSave(now));
    const CliResult r = RunCli({"--diff", dir.File("OLD.SAV"), dir.File("NEW.SAV")});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(Lines(r.out), c.lines);
  }
  GameSpec g = Game();
  g.markedTown = 9;
  g.towns[0].mapX = 0xFFFB;
  GameDir dir;
  WriteSlot(dir, 1, g);
  const std::vector<std::string> text = Lines(RunCli({"--show", dir.File("PIRATES1.SAV")}).out);
  EXPECT_TRUE(Contains(text, "  Marked town:    none"));
  const auto doc =
      nlohmann::json::parse(RunCli({"--show", "--json", dir.File("PIRATES1.SAV")}).out);
  EXPECT_EQ(doc["towns"][0]["by_name"]["x"]["value"], -5);
  EXPECT_EQ(doc["town_table"]["marked_town"]["word"], "none");
}

// A byte behind a text's zero is none of the text: when the text changes too, the byte is
// still listed apart.
TEST(CliNames, ABytePastATextsZeroIsListedApart) {
  GameSpec g = Game();
  g.captain = "Ann";
  std::vector<uint8_t> old = BuildSave(g), now = old;
  now[178] = 'B';       // the captain "Bnn"
  now[178 + 6] ^= 0x5A; // behind the zero at 181
  GameDir dir;
  dir.Write("OLD.SAV", old);
  dir.Write("NEW.SAV", now);
  const CliResult r = RunCli({"--diff", "--json", dir.File("OLD.SAV"), dir.File("NEW.SAV")});
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["fields"].size(), 1u);
  EXPECT_EQ(doc["fields"][0]["name"], "captain");
  ASSERT_EQ(doc["bytes"].size(), 1u);
  EXPECT_EQ(doc["bytes"][0]["offset"], 184);
}

} // namespace

namespace {

// --fields: a line a name, the name first, then what --set takes in the screens' numbers and
// words; with a game, its towns by name and its trade good by its label too.
TEST(CliFields, ListsEveryNameWithWhatSetTakes) {
  GameDir dir;
  GameSpec g = Game();
  g.towns[1].name = "San Juan";
  WriteSlot(dir, 1, g);
  const std::string file = dir.File("PIRATES1.SAV");
  const CliResult given = RunCli({"--fields", file});
  const CliResult any = RunCli({"--fields"});
  ASSERT_EQ(given.code, 0) << given.err;
  ASSERT_EQ(any.code, 0) << any.err;
  auto line = [](const CliResult& r, const std::string& name) {
    for (const std::string& l : Lines(r.out))
      if (l.substr(0, l.find(' ')) == name) {
        const size_t rest = l.find_first_not_of(' ', name.size());
        return rest == std::string::npos ? std::string() : l.substr(rest);
      }
    return std::string("(none)");
  };
  const struct {
    const char* name;
    const char* withGame;
    const char* withoutGame;
  } cases[] = {
      {"men", "0 to 700", "0 to 700"},
      {"land", "0 to 12750 in steps of 50", "0 to 12750 in steps of 50"},
      {"gold", "1 to 999119 in steps of 5120", "1 to 999119 in steps of 5120"},
      {"food", ">= 0", ">= 0"},
      {"level", "0 to 3: Apprentice, Journeyman, Adventurer, Swashbuckler", nullptr},
      {"ship.2.condition", "0 to 3: OK, Sail_Damage, Lost_a_Mast, Hull_Leaking", nullptr},
      {"title.dutch",
       "0 to 9: None, Ensign, Captain, Major, Colonel, Admiral, Baron, Count, "
       "Marquis, Duke",
       nullptr},
      {"relation.spain.england", "peace, allied, war, P, A, W", nullptr},
      {"tobacco", ">= 0", "(none)"},
      {"capacity", "-", "-"},
      {"town.1.troops", "10 to 600 in steps of 10", "(none)"},
      {"town.san_juan.troops", "10 to 600 in steps of 10", "(none)"},
      {"town.N.gold", "(none)", "0 to 500000 in steps of 1000"},
      {"town.2.economy",
       "0 to 3: Struggling, Surviving, Prospering, Wealthy, St_*, Su_**, Pr_***, We_****",
       "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line(given, c.name), c.withGame);
    EXPECT_EQ(line(any, c.name), c.withoutGame ? c.withoutGame : c.withGame);
  }
  const auto doc = nlohmann::json::parse(RunCli({"--fields", file, "--json"}).out);
  bool found = false;
  for (const auto& f : doc["fields"])
    if (f["name"] == "town.san_juan.gold") {
      found = true;
      EXPECT_EQ(f["low"], 0);
      EXPECT_EQ(f["high"], 500000);
      EXPECT_EQ(f["step"], 1000);
      EXPECT_TRUE(f["words"].empty());
    }
  EXPECT_TRUE(found);
  // What --fields lists, --set takes.
  const CliResult set = RunCli({"--set", file, "town.san_juan.troops=600", "tobacco=5"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(RunCli({"--fields", dir.File("NONE.SAV")}).code, 2);
  EXPECT_EQ(RunCli({"--fields", file, file}).code, 2);
}

// --fields --complete=WORD: only the candidates for WORD, a part of a name at a time, then the
// value's words in the lower case --set takes; only what --set changes; a game's towns by
// name; and what it offers, --set takes.
TEST(CliFields, CompletesOneWordOfSet) {
  GameDir dir;
  GameSpec g = Game();
  g.towns[1].name = "San Juan";
  WriteSlot(dir, 1, g);
  const std::string file = dir.File("PIRATES1.SAV");
  const struct {
    std::string word;
    bool game;
    std::string out;
  } cases[] = {
      {"me", true, "men=\n"},
      {"town.san", true, "town.san_juan.\n"},
      {"town.san_juan.tr", true, "town.san_juan.troops=\n"},
      {"town.N.tr", false, "town.N.troops=\n"},
      {"town.san", false, ""},
      {"ship.2.condition=", true,
       "ship.2.condition=ok\nship.2.condition=sail_damage\n"
       "ship.2.condition=lost_a_mast\nship.2.condition=hull_leaking\n"},
      {"level=j", false, "level=journeyman\n"},
      {"town.2.economy=st", true, "town.2.economy=struggling\ntown.2.economy=st_*\n"},
      {"capacity", true, ""}, // no screen edits it
      {"men=1", true, ""},    // a number has no words
      {"nothing", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<std::string> args = {"--fields", "--complete=" + c.word};
    if (c.game) args.insert(args.begin() + 1, file);
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A part of a name offers each next part once: every town by number and by name.
  const std::vector<std::string> towns = Lines(RunCli({"--fields", file, "--complete=town."}).out);
  EXPECT_EQ(std::count(towns.begin(), towns.end(), "town.1."), 1);
  EXPECT_EQ(std::count(towns.begin(), towns.end(), "town.san_juan."), 1);
  EXPECT_EQ(RunCli({"--fields", "--complete", "me"}).out, "men=\n");
  const CliResult set =
      RunCli({"--set", file, "town.san_juan.troops=600", "ship.2.condition=hull_leaking"});
  EXPECT_EQ(set.code, 0) << set.err;
}

} // namespace
