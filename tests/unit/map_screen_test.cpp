// The map screen end to end: MAP draws the map, a press near a town shows its box, the box
// stays until another town is chosen, the screen leaves on EXIT, F10, X and Esc, and the save
// is untouched. The box's line rules and ClearBox at the unit level.
#include <gtest/gtest.h>

#include <vector>

#include "map/town_box.h"
#include "support/loaded_store.h"
#include "support/map_model.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

constexpr uint8_t Grey = 7, White = 15, Red = 12, Cyan = 11, Yellow = 14;
constexpr ScreenArea Box{15, 421, 552, 459};

// Loads slot 0 and opens the map with its key.
Script MapOpened() { return Started().Key('0').Key('M'); }

// The map point of a town whose screen position is (x, y).
TownSpec TownAtScreen(const std::string& name, int x, int y, uint8_t owner = 1) {
  TownSpec t;
  t.name = name;
  t.owner = owner;
  t.mapX = static_cast<uint16_t>(x - 80);
  t.mapY = static_cast<uint16_t>(y - 30);
  return t;
}

// The whole screen but the EXIT button and its bevel, which the map's model does not draw.
std::string DifferencesButTheButton(const ProgramRun& r, const MapModel& model) {
  return ScreenDifferences(r.host.Screen(), model, {0, 0, 559, 479}) +
         ScreenDifferences(r.host.Screen(), model, {560, 0, 639, 439});
}

TEST(MapScreen, ShowsTheMapAndTheBoxOfThePressedTown) {
  GameDir dir;
  GameSpec game = SmallGame("Box Viewer");
  game.men = 77;
  game.era = 3;
  game.towns = {TownAtScreen("Port Royal", 284, 204), TownAtScreen("Havana", 420, 100, 0),
                TownAtScreen("Tortuga", 500, 300, 2), TownAtScreen("Last", 600, 300)};
  TownSpec& t = game.towns[0];
  t.forts = 4, t.troops = 0, t.citizens = 0, t.gold = -1, t.economy = 255, t.contact = 64;
  WriteSlot(dir, 0, game);
  MapModel model;
  model.DrawMap(game);
  ProgramRun* run = nullptr;
  ProgramRun r(dir.Path(),
               Started()
                   .Key('0')
                   .Click(248, 100) // the MAP button
                   .Check([&] {
                     EXPECT_EQ(run->platform.GetBkColor(), 1);
                     EXPECT_EQ(DifferencesButTheButton(*run, model), "") << "before any press";
                     EXPECT_GT(run->Count(568, 448, 631, 471, Grey), 100) << "the EXIT button";
                   })
                   .Click(284, 204)
                   .Check([&] {
                     model.Text(16, 425, Grey, "Port Royal");
                     model.Text(168, 425, Grey, "4 Forts");
                     model.Text(168, 455, Grey, "00 Soldiers");
                     model.Text(312, 425, Grey, "Wealthy");
                     model.Text(312, 455, Grey, "000 Citizens");
                     model.Text(456, 425, Grey, "-1,000 Gold");
                     model.Text(456, 455, Grey, "Wife");
                     model.Text(16, 455, White, "English");
                     EXPECT_EQ(DifferencesButTheButton(*run, model), "");
                     EXPECT_EQ(run->platform.pointer.counter, 0);
                   })
                   .Key(27)
                   .Check([&] { EXPECT_EQ(run->platform.GetBkColor(), 0) << "main screen"; })
                   .Key('X')
                   .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

// The press point is a cell's centre; the town lies (dx, dy) away from it.
TEST(MapScreen, APressChoosesATownLessThanSixPixelsAwayInXAndY) {
  const struct {
    int dx, dy;
    bool chosen;
  } cases[] = {{0, 0, true},   {5, 5, true},  {-5, -5, true}, {5, -5, true},
               {-5, 5, true},  {6, 0, false}, {-6, 0, false}, {0, 6, false},
               {0, -6, false}, {6, 5, false}, {5, -6, false}, {-6, -6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    GameDir dir;
    GameSpec game = SmallGame("Reach");
    game.towns = {TownAtScreen("Reached", 284 + c.dx, 204 + c.dy), TownAtScreen("A", 500, 100),
                  TownAtScreen("B", 600, 100)};
    WriteSlot(dir, 0, game);
    MapModel model;
    model.DrawMap(game);
    if (c.chosen) model.DrawBox(game, 0);
    ProgramRun* run = nullptr;
    ProgramRun r(dir.Path(), MapOpened()
                                 .Click(284, 204)
                                 .Check([&] {
                                   EXPECT_EQ(ScreenDifferences(run->host.Screen(), model, Box), "");
                                 })
                                 .Key('x')
                                 .Key('X')
                                 .Key(' '));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
  }
}

// Towns 4, 5 and 6 all within reach of a press on town 5: the last, 6, is shown. Towns 46 and
// 47 of a TownCount of 47 are never chosen; a press on the sea keeps the box; another town
// replaces it; and the file is the same after the visit and a save.
TEST(MapScreen, TheLastTownInReachWinsAndTheBoxStaysUntilAnotherIsChosen) {
  GameDir dir;
  GameSpec game = SmallGame("Chooser");
  game.towns.resize(48);
  for (int t = 0; t < 48; ++t)
    game.towns[t] = TownAtScreen("Town " + std::to_string(t), 100 + (t % 8) * 56, 60 + (t / 8) * 48,
                                 static_cast<uint8_t>(t % 4));
  game.towns[4] = TownAtScreen("Near Four", 280, 200, 0);
  game.towns[5] = TownAtScreen("Right On Five", 284, 204, 2);
  game.towns[6] = TownAtScreen("Near Six", 288, 208, 3);
  game.towns[6].economy = 130;
  game.towns[46] = TownAtScreen("Never 46", 404, 380);
  game.towns[47] = TownAtScreen("Never 47", 444, 380);
  game.townCountByte = 47;
  game.silverTrainTown = 46;
  game.treasureFleetTown = 6;
  WriteSlot(dir, 0, game);
  const std::vector<uint8_t> original = dir.Read(SlotName(0));

  MapModel model;
  model.DrawMap(game);
  ProgramRun* run = nullptr;
  auto boxIs = [&](const char* what) {
    EXPECT_EQ(ScreenDifferences(run->host.Screen(), model, Box), "") << what;
  };
  ProgramRun r(dir.Path(), MapOpened()
                               .Click(404, 380)
                               .Click(444, 380)
                               .Check([&] { boxIs("towns 46 and 47 are not chosen"); })
                               .Click(284, 204)
                               .Check([&] {
                                 model.DrawBox(game, 6);
                                 boxIs("the higher index wins");
                               })
                               .Click(620, 52)
                               .Check([&] { boxIs("the sea keeps the box"); })
                               .Click(100 + 56, 60)
                               .Check([&] {
                                 model.DrawBox(game, 1);
                                 boxIs("another town replaces it");
                                 EXPECT_EQ(run->program->Store.Image, run->program->Store.Pristine);
                                 EXPECT_FALSE(run->program->Store.IsModified());
                               })
                               .Extended(68)
                               .Key('S')
                               .Key('X')
                               .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(dir.Read(SlotName(0)), original);
}

// A town under the EXIT button: the press shows its box, then leaves. The check comes while
// the button's press animation still runs.
TEST(MapScreen, APressOnExitSearchesForATownFirst) {
  GameDir dir;
  GameSpec game = SmallGame("Exit");
  game.towns = {TownAtScreen("Under Exit", 580, 452, 3), TownAtScreen("A", 300, 100),
                TownAtScreen("B", 340, 100)};
  WriteSlot(dir, 0, game);
  MapModel model;
  model.DrawMap(game);
  model.DrawBox(game, 0);
  ProgramRun* run = nullptr;
  bool checked = false;
  ProgramRun r(dir.Path(), MapOpened()
                               .Click(580, 452)
                               .Idle(150)
                               .Check([&] {
                                 checked = true;
                                 EXPECT_EQ(run->platform.GetBkColor(), 1) << "still the map";
                                 EXPECT_EQ(ScreenDifferences(run->host.Screen(), model, Box), "");
                               })
                               .Together()
                               .Check([&] { EXPECT_EQ(run->platform.GetBkColor(), 0); })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(checked);
}

// Each way out returns to the main screen; other keys and presses leave the map where it is.
TEST(MapScreen, LeavesOnExitF10XAndEscOnly) {
  struct Way {
    const char* name;
    Script (*add)(Script);
  } ways[] = {
      {"EXIT", [](Script s) { return s.Click(600, 460); }},
      {"F10", [](Script s) { return s.Extended(68); }},
      {"X", [](Script s) { return s.Key('X'); }},
      {"x", [](Script s) { return s.Key('x'); }},
      {"Esc", [](Script s) { return s.Key(27); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    GameDir dir;
    WriteSlot(dir, 0, SmallGame("Leaver"));
    ProgramRun* run = nullptr;
    auto onMap = [&](bool expected) {
      return [&run, expected] { EXPECT_EQ(run->platform.GetBkColor(), expected ? 1 : 0); };
    };
    Script s = MapOpened()
                   .Key('M')
                   .Key(13)
                   .Key('q')
                   .Extended(59) // F1
                   .Extended(72) // Up
                   .Click(300, 300, 2)
                   .Check(onMap(true));
    s = way.add(std::move(s));
    s.Check(onMap(false)).Key('X').Key(' ');
    ProgramRun r(dir.Path(), std::move(s));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
  }
}

// The last line of the box and the owner's text, by the town's pointers, contact and owner.
TEST(TownBox, StatusLineAndOwnerText) {
  constexpr uint8_t None = 100;
  const struct {
    uint8_t silver, fleet, contact, owner;
    std::vector<const char*> line; // drawn over each other
    const char* ownerText;
    uint8_t ownerColour;
  } cases[] = {
      {0, None, 64, 1, {"Silver Train"}, "English", White},
      {None, 0, 128, 1, {"Treasure Flt"}, "English", White},
      {0, 0, 64, 1, {"Silver Train", "Treasure Flt"}, "English", White},
      {1, 1, 64, 0, {"Wife"}, "Spanish", Red},
      {None, None, 0x7f, 2, {"Wife"}, "French", Cyan},
      {None, None, 128, 3, {"Informant"}, "Dutch", Yellow},
      {None, None, 192, 4, {}, "pirate", Grey},
      {None, None, 0, 5, {}, "", Grey},
      {None, None, 0, 255, {}, "", Grey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("contact " + std::to_string(c.contact) + ", owner " + std::to_string(c.owner));
    GameSpec game = SmallGame("Lines");
    game.towns = {TownAtScreen("First", 200, 200, c.owner), TownAtScreen("Second", 300, 200),
                  TownAtScreen("Third", 400, 200)};
    game.towns[0].contact = c.contact;
    game.silverTrainTown = c.silver;
    game.treasureFleetTown = c.fleet;
    LoadedStore ls(BuildSave(game));
    ShowTownBox(ls.p(), ls.store, 200, 200);
    MapModel model;
    for (const char* text : c.line) model.Text(456, 455, Grey, text);
    model.Text(16, 455, c.ownerColour, c.ownerText);
    EXPECT_EQ(ScreenDifferences(ls.session.host.Screen(), model, {456, 451, 552, 459}), "");
    EXPECT_EQ(ScreenDifferences(ls.session.host.Screen(), model, {15, 451, 160, 459}), "");
  }
}

// A record that runs past the loaded bytes is not drawn and cannot be chosen.
TEST(TownBox, ARecordOutsideTheLoadedBytesIsNeverChosen) {
  GameSpec game = SmallGame("Short");
  game.towns.resize(6);
  for (int t = 0; t < 6; ++t) game.towns[t] = TownAtScreen("T" + std::to_string(t), 200, 200);
  game.size = 780 + 80 * 2 + 78; // record 2's name ends one byte past the end
  LoadedStore ls(BuildSave(game));
  ASSERT_EQ(ls.store.Image.TownCount(), 5);
  EXPECT_EQ(TownAt(ls.store, 200, 200), 1);
  EXPECT_EQ(TownAt(ls.store, 250, 200), NoTown);
}

TEST(ClearBox, ClampsToTheScreenAndKeepsTheViewport) {
  const struct {
    int x1, y1, x2, y2;
    ScreenArea cleared; // x1 > x2 when nothing is
  } cases[] = {
      {15, 421, 552, 459, {15, 421, 552, 459}},
      {-20, -5, 10, 8, {0, 0, 10, 8}},
      {630, 470, 900, 700, {630, 470, 639, 479}},
      {40, 40, 40, 60, {1, 0, 0, 0}},
      {50, 60, 70, 60, {1, 0, 0, 0}},
      {80, 90, 70, 100, {1, 0, 0, 0}},
      {700, 10, 800, 20, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ", " + std::to_string(c.y1) + " - " + std::to_string(c.x2) +
                 ", " + std::to_string(c.y2));
    GraphicsSession s;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) s.p.PutPixel(x, y, 3);
    s.p.SetViewPort(100, 120, 300, 330, ClipOff);
    ClearBox(s.p, c.x1, c.y1, c.x2, c.y2);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool in =
            x >= c.cleared.x1 && x <= c.cleared.x2 && y >= c.cleared.y1 && y <= c.cleared.y2;
        wrong += s.At(x, y) != (in ? 0 : 3);
      }
    EXPECT_EQ(wrong, 0);
    ViewPortType v;
    s.p.GetViewSettings(v);
    EXPECT_EQ(v.x1, 100);
    EXPECT_EQ(v.y1, 120);
    EXPECT_EQ(v.x2, 300);
    EXPECT_EQ(v.y2, 330);
    EXPECT_FALSE(v.Clip);
  }
}

} // namespace
