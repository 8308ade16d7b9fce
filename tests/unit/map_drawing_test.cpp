// The map picture: the coast against its checked-in reference, pixel by pixel over the whole
// map viewport, and whole screens of towns, marks, rule and texts against a model of the map's
// rules.
#include <gtest/gtest.h>

#include <cstdlib>

#include "map/map_drawing.h"
#include "map/town_box.h"
#include "support/loaded_store.h"
#include "support/map_model.h"
#include "support/saves.h"

namespace {

constexpr uint8_t Sea = 0, Land = 2, Grey = 7, Red = 12, White = 15, Cyan = 11, Yellow = 14;

// The coast alone, as DrawMap draws it in the map viewport, on a screen of its own.
void DrawCoastOnly(GraphicsSession& s) {
  s.p.SetViewPort(MapLeft, MapTop, MapRight, MapBottom, ClipOn);
  DrawCoast(s.p);
  s.p.SetViewPort(0, 0, 639, 479, ClipOn);
}

// Run once with QM_WRITE_MAP_REFERENCE=<file> to draw the reference anew; a person looks at it
// before it replaces tests/data/map_coast.png.
TEST(MapCoast, MatchesTheReferencePictureEverywhere) {
  GraphicsSession s;
  DrawCoastOnly(s);
  if (const char* out = std::getenv("QM_WRITE_MAP_REFERENCE")) {
    IndexedPicture picture{MapRight - MapLeft + 1, MapBottom - MapTop + 1, {}};
    for (int y = MapTop; y <= MapBottom; ++y)
      for (int x = MapLeft; x <= MapRight; ++x) picture.values.push_back(s.At(x, y));
    ASSERT_TRUE(WriteIndexedPng(out, picture, MapScreenPalette()));
    GTEST_SKIP() << "reference written to " << out;
  }
  const IndexedPicture& coast = CoastReference();
  ASSERT_EQ(coast.width, 560) << CoastReferencePath();
  ASSERT_EQ(coast.height, 450);
  int differences = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool inMap = x >= MapLeft && x <= MapRight && y >= MapTop && y <= MapBottom;
      const uint8_t expected = inMap ? coast.At(x - MapLeft, y - MapTop) : Sea;
      if (s.At(x, y) != expected && ++differences <= 12)
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(s.At(x, y)) << ", not "
                      << int(expected);
    }
  EXPECT_EQ(differences, 0);
}

// What the reference itself must hold, by the coast's shapes: only sea and land, nothing right
// of map x 480 or below map y 340, every seed point land, and the outline points land.
TEST(MapCoast, ReferenceHoldsTheCoastsShapes) {
  const IndexedPicture& coast = CoastReference();
  ASSERT_EQ(coast.width, 560);
  auto at = [&](int mx, int my) { return coast.At(mx, my); };
  int land = 0;
  for (int y = 0; y < coast.height; ++y)
    for (int x = 0; x < coast.width; ++x) {
      ASSERT_TRUE(at(x, y) == Sea || at(x, y) == Land) << x << "," << y;
      if (x > 480 || y > 340) {
        ASSERT_EQ(at(x, y), Sea) << x << "," << y;
      }
      land += at(x, y) == Land;
    }
  const struct {
    int x, y;
    uint8_t value;
    const char* what;
  } points[] = {
      {1, 1, Land, "mainland seed"},
      {182, 134, Land, "island 2 seed"},
      {291, 173, Land, "island 3 seed"},
      {377, 159, Land, "ellipse 1 centre"},
      {255, 194, Land, "ellipse 2"},
      {459, 247, Land, "ellipse 3 seed"},
      {0, 0, Land, "corner"},
      {191, 0, Land, "vertex"},
      {480, 340, Land, "corner"},
      {480, 274, Land, "vertex"},
      {368, 159, Land, "ellipse 1 left"},
      {386, 159, Land, "ellipse 1 right"},
      {241, 194, Land, "ellipse 2 left"},
      {269, 194, Land, "ellipse 2 right"},
      {460, 240, Land, "ellipse 3 top"},
      {460, 252, Land, "ellipse 3 bottom"},
      {367, 159, Sea, "beside ellipse 1"},
      {387, 159, Sea, "beside ellipse 1"},
      {300, 100, Sea, "open sea"},
      {100, 150, Sea, "the Gulf of Mexico"},
      {100, 210, Land, "Yucatan"},
      {400, 300, Land, "South America"},
      {470, 100, Sea, "Atlantic"},
      {186, 120, Sea, "between coast and island 2"},
      {240, 120, Sea, "north of island 2"},
  };
  for (const auto& p : points)
    EXPECT_EQ(at(p.x, p.y), p.value) << p.what << " (" << p.x << ", " << p.y << ")";
  EXPECT_GT(land, 30000);
  EXPECT_LT(land, 120000);
}

// The colour number of each owner's square.
uint8_t OwnerColour(uint8_t owner) {
  static constexpr uint8_t c[] = {Red, White, Cyan, Yellow};
  return c[owner];
}

// Towns on a grid over land and sea, owners of every kind; the last two records of a
// TownCount of 47 lie apart so that a stray square would show.
GameSpec TownsOfEveryOwner(int16_t men, uint8_t era) {
  GameSpec g = SmallGame("Mapper");
  g.men = men;
  g.era = era;
  g.towns.resize(48);
  const uint8_t owners[] = {4, 0, 4, 1, 2, 3, 5, 255, 4, 2, 0, 1};
  for (int t = 0; t < 48; ++t) {
    TownSpec& town = g.towns[t];
    town.name = "Town " + std::to_string(t);
    town.owner = t < 12 ? owners[t] : t % 4;
    town.mapX = static_cast<uint16_t>(12 + (t % 8) * 60);
    town.mapY = static_cast<uint16_t>(40 + (t / 8) * 55);
  }
  g.towns[11].mapX = static_cast<uint16_t>(-1);             // cut by the viewport's left edge
  g.towns[12].mapY = static_cast<uint16_t>(-1);             // and by its top edge
  g.towns[46] = {"Not drawn 46", 0, 1, 1, 1, 0, 0, 60, 15}; // on land, apart from the rest
  g.towns[47] = {"Not drawn 47", 1, 1, 1, 1, 0, 0, 140, 15};
  g.markedTown = 9;
  g.treasureFleetTown = 9; // the dots over the cross
  g.silverTrainTown = 20;
  g.townCountByte = 47;
  return g;
}

TEST(DrawMap, WholeScreenOfTownsMarksRuleAndTexts) {
  const struct {
    int16_t men;
    uint8_t era;
  } cases[] = {{25, 0}, {150, 5}, {-32768, 2}, {0, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.men) + " men, era " + std::to_string(c.era));
    const GameSpec game = TownsOfEveryOwner(c.men, c.era);
    LoadedStore ls(BuildSave(game));
    ASSERT_EQ(ls.store.Image.TownCount(), 47);
    DrawMap(ls.p(), ls.store);
    MapModel model;
    model.DrawMap(game);
    EXPECT_EQ(ScreenDifferences(ls.session, model), "");
  }
}

// The map's rules at chosen pixels, so that a failure names the rule.
TEST(DrawMap, OwnerColoursMarksAndTownsLeftOut) {
  const GameSpec game = TownsOfEveryOwner(25, 0);
  LoadedStore ls(BuildSave(game));
  DrawMap(ls.p(), ls.store);
  auto town = [&](int t) {
    return std::pair{80 + int16_t(game.towns[t].mapX), 30 + int16_t(game.towns[t].mapY)};
  };
  auto square = [&](int t, uint8_t colour) {
    auto [x, y] = town(t);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        EXPECT_EQ(ls.session.At(x + dx, y + dy), colour) << "town " << t;
  };
  square(0, Land); // a pirate town 0 keeps the coast's green
  square(1, Red);
  square(2, Red); // a pirate town takes the colour of the town before it
  square(3, White);
  square(4, Cyan);
  square(5, Yellow);
  square(6, Yellow); // owner 5
  square(7, Yellow); // owner 255
  square(8, Yellow);
  square(10, Red);
  for (int t = 13; t < 46; ++t) square(t, OwnerColour(t % 4));
  // The marked town is also the treasure fleet's: a cross in its colour, four yellow dots on it.
  auto [mx, my] = town(9);
  for (int d : {-3, 3}) {
    EXPECT_EQ(ls.session.At(mx + d, my), Cyan);
    EXPECT_EQ(ls.session.At(mx, my + d), Cyan);
  }
  for (auto [dx, dy] : {std::pair{0, -2}, {0, 2}, {-2, 0}, {2, 0}})
    EXPECT_EQ(ls.session.At(mx + dx, my + dy), Yellow);
  EXPECT_EQ(ls.session.At(mx + 4, my), Sea);
  // The silver train's town: dots and no cross.
  auto [sx, sy] = town(20);
  EXPECT_EQ(ls.session.At(sx, sy - 2), Yellow);
  EXPECT_EQ(ls.session.At(sx, sy - 3), ls.session.At(sx, sy - 4));
  // Towns 46 and 47 are not drawn.
  for (int t : {46, 47}) {
    auto [x, y] = town(t);
    EXPECT_EQ(ls.session.At(x, y), Land) << "town " << t << " lies on land, undrawn";
  }
  // Clipped at the viewport's left and top edges: only what lies inside shows.
  EXPECT_EQ(ls.session.At(79, 30 + game.towns[11].mapY), Sea);
  EXPECT_EQ(ls.session.At(80, 30 + game.towns[11].mapY), White);
  EXPECT_EQ(ls.session.At(80 + game.towns[12].mapX, 29), Sea);
  EXPECT_EQ(ls.session.At(80 + game.towns[12].mapX, 30), Red);
  // The rule, the men ending at column 527, the era in yellow.
  for (int x : {0, 320, 639}) EXPECT_EQ(ls.session.At(x, 400), Grey);
  int lastMenColumn = 0;
  for (int x = 400; x < 528 + 1; ++x)
    for (int y = 41; y <= 48; ++y)
      if (ls.session.At(x, y) == Grey && x < 528) lastMenColumn = std::max(lastMenColumn, x);
  EXPECT_GE(lastMenColumn, 524);
  EXPECT_EQ(ls.store.Image, ls.store.Pristine) << "nothing in the save changes";
  EXPECT_FALSE(ls.store.IsModified());
  ViewPortType v;
  ls.p().GetViewSettings(v);
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y2, 479);
  EXPECT_TRUE(v.Clip);
}

TEST(DrawMap, PointersAboveTheDrawnTownsMarkNothing) {
  GameSpec game = TownsOfEveryOwner(40, 1);
  game.markedTown = 46;
  game.silverTrainTown = 46;
  game.treasureFleetTown = 47;
  LoadedStore ls(BuildSave(game));
  DrawMap(ls.p(), ls.store);
  MapModel model;
  model.DrawMap(game);
  EXPECT_EQ(ScreenDifferences(ls.session, model), "");
  EXPECT_EQ(ls.session.Count(Yellow) > 0, true); // the Dutch squares and the era
}

TEST(DrawMap, FewTownsDrawOnlyTheCoast) {
  for (int count : {0, 1, 2}) {
    SCOPED_TRACE(count);
    GameSpec game = SmallGame("Few");
    game.towns.resize(3);
    for (auto& t : game.towns) t.mapX = 300, t.mapY = 100, t.owner = 1;
    game.townCountByte = count;
    LoadedStore ls(BuildSave(game));
    DrawMap(ls.p(), ls.store);
    MapModel model;
    model.DrawMap(game);
    EXPECT_EQ(ScreenDifferences(ls.session, model), "");
    EXPECT_EQ(ls.session.At(380, 130), count == 2 ? White : Sea);
  }
}

// A record whose bytes run past the end of the file is not drawn; neither are those after it.
TEST(DrawMap, RecordsOutsideTheLoadedBytesAreNotDrawn) {
  GameSpec game = SmallGame("Short");
  game.towns.resize(6);
  for (int t = 0; t < 6; ++t)
    game.towns[t].mapX = 100 + 20 * t, game.towns[t].mapY = 100, game.towns[t].owner = 1;
  game.size = 780 + 80 * 2 + 78; // record 2's name ends one byte past the end
  LoadedStore ls(BuildSave(game));
  ASSERT_EQ(ls.store.Image.TownCount(), 5);
  DrawMap(ls.p(), ls.store);
  MapModel model;
  model.DrawMap(game, 2);
  EXPECT_EQ(ScreenDifferences(ls.session, model), "");
  EXPECT_EQ(ls.session.At(80 + 140, 130), Sea);
}

// Hide and show in pairs: a pointer hidden once before stays hidden once after (a show
// without its hide would make it visible, since the counter never rises above 0).
TEST(DrawMap, TheMapAndTheBoxHideAndShowThePointerInPairs) {
  LoadedStore ls(BuildSave(TownsOfEveryOwner(25, 0)));
  ls.p().InitEvents();
  ls.p().HideMouse();
  ASSERT_EQ(ls.p().pointer.counter, -1);
  DrawMap(ls.p(), ls.store);
  EXPECT_EQ(ls.p().pointer.counter, -1);
  ls.p().ShowMouse();
  ShowTownBox(ls.p(), ls.store, 80 + 12, 30 + 40);
  EXPECT_EQ(ls.p().pointer.counter, 0);
  ls.p().HideMouse();
  ShowTownBox(ls.p(), ls.store, 80 + 12, 30 + 40);
  EXPECT_EQ(ls.p().pointer.counter, -1);
}

} // namespace
