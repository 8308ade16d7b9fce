/*
 * Draws the map picture in layers: the filled coast, the towns on top, then the rule and the
 * texts. DrawMap sets the map viewport first, so the coast's points and the towns' stored
 * positions can be used as they are, and goes back to the full screen for the rest. MapTown
 * decides which towns are drawn, and TownWord supplies the positions that MapX and MapY give a
 * sign.
 */
#include "map_drawing.h"

#include <string>

#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/town_records.h"
#include "widgets/game_colours.h"

namespace {

struct Point {
  int x, y;
};

// The coast's outlines in map coordinates; each ends on its first point again.
constexpr Point Mainland[] = {
    {0, 0},     {191, 0},   {185, 6},   {185, 10},  {183, 12},  {184, 26},  {192, 47},  {205, 77},
    {205, 100}, {200, 105}, {173, 70},  {174, 49},  {161, 36},  {108, 36},  {109, 44},  {50, 40},
    {7, 83},    {7, 145},   {18, 185},  {48, 200},  {80, 198},  {94, 189},  {97, 170},  {120, 165},
    {137, 170}, {119, 218}, {114, 233}, {144, 229}, {174, 233}, {180, 251}, {174, 298}, {208, 333},
    {212, 333}, {234, 325}, {240, 325}, {240, 326}, {250, 327}, {260, 330}, {268, 338}, {281, 301},
    {297, 285}, {315, 277}, {329, 252}, {342, 257}, {326, 276}, {331, 288}, {324, 300}, {330, 310},
    {342, 302}, {333, 290}, {334, 284}, {352, 266}, {351, 261}, {355, 256}, {358, 266}, {371, 267},
    {378, 272}, {404, 268}, {425, 263}, {425, 255}, {450, 254}, {480, 274}, {480, 340}, {251, 340},
    {243, 330}, {235, 330}, {220, 340}, {180, 340}, {116, 298}, {96, 270},  {72, 242},  {48, 228},
    {28, 238},  {0, 228},   {0, 0}};
constexpr Point Island2[] = {{182, 132}, {208, 133}, {290, 157}, {282, 163}, {265, 163},
                             {247, 165}, {247, 163}, {256, 157}, {194, 142}, {190, 142},
                             {164, 160}, {164, 158}, {182, 132}};
constexpr Point Island3[] = {{290, 172}, {301, 174}, {305, 173}, {308, 171}, {307, 162},
                             {298, 160}, {298, 158}, {301, 156}, {317, 154}, {333, 155},
                             {357, 165}, {352, 170}, {349, 167}, {333, 168}, {320, 171},
                             {317, 177}, {290, 175}, {290, 172}};
// The closing point repeats the first, so N points make N - 1 lines.
static_assert(std::size(Mainland) == 75 && std::size(Island2) == 13 && std::size(Island3) == 18,
              "74, 12 and 17 lines");

// An ellipse by its centre and radii, with the point its fill starts from. The seed must lie
// inside the outline but need not be the centre, as the third oval shows.
struct Oval {
  Point centre;
  int xr, yr;
  Point seed;
};
constexpr Oval Ovals[] = {{{377, 159}, 9, 4, {377, 159}},
                          {{255, 194}, 14, 5, {255, 194}},
                          {{460, 246}, 4, 6, {459, 247}}};

constexpr uint8_t Land = 2, Rule = 7, Dots = 14;

// Draws the outline in the current colour, then fills from `seed` until it meets colour Land. The
// caller must therefore have set the pen to Land, and the points must close, or the fill would run
// out into the sea.
template <size_t N> void Polygon(Platform& p, const Point (&points)[N], Point seed) {
  p.MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < N; ++i) p.LineTo(points[i].x, points[i].y);
  p.FloodFill(seed.x, seed.y, Land);
}

void DrawTown(Platform& p, const TGameStore& store, int town) {
  // An owner without a nation's colour leaves the pen alone, so such a town takes the colour of
  // the town drawn before it.
  SetNationColor(p, TownByte(store.Image, town, TownField::Owner));
  const int x = MapX(store, town), y = MapY(store, town);
  // Three upright lines make a 3 by 3 square around the position.
  for (int column = x - 1; column <= x + 1; ++column) p.Line(column, y - 1, column, y + 1);
  // The marked town's cross reaches two pixels beyond the square on each side.
  if (MarkedTown(store.Image) == town) {
    p.Line(x - 3, y, x + 3, y);
    p.Line(x, y - 3, x, y + 3);
  }
  if (SilverTrainTown(store.Image) == town || TreasureFleetTown(store.Image) == town) {
    // The dots sit just outside the square, on the arms of a marked town's cross, and so are drawn
    // after it. Both pointers give the same dots.
    p.PutPixel(x, y - 2, Dots);
    p.PutPixel(x, y + 2, Dots);
    p.PutPixel(x - 2, y, Dots);
    p.PutPixel(x + 2, y, Dots);
  }
}

} // namespace

void DrawCoast(Platform& p) {
  p.SetColor(Land);
  p.SetFillStyle(SolidFill, Land);
  Polygon(p, Mainland, {1, 1});
  Polygon(p, Island2, {182, 134});
  Polygon(p, Island3, {291, 173});
  for (const Oval& o : Ovals) {
    p.Ellipse(o.centre.x, o.centre.y, 0, 360, o.xr, o.yr);
    p.FloodFill(o.seed.x, o.seed.y, Land);
  }
}

bool MapTown(const TGameStore& store, int town) {
  // The subtraction is done in int, so a TownCount of 0 or 1 gives a negative bound and no town
  // passes.
  return town >= 0 && town <= store.Image.TownCount() - 2 && TownInImage(store.Image, town);
}

int MapX(const TGameStore& store, int town) {
  // 0xFFFB reads as -5, a point left of the map viewport, where clipping hides it.
  return static_cast<int16_t>(TownWord(store.Image, town, TownField::MapX));
}

int MapY(const TGameStore& store, int town) {
  return static_cast<int16_t>(TownWord(store.Image, town, TownField::MapY));
}

void DrawMap(Platform& p, const TGameStore& store) {
  p.HideMouse();
  p.SetViewPort(MapView::Left, MapView::Top, MapView::Right, MapView::Bottom, ClipOn);
  // The coast comes before the towns, since its fills stop only at colour Land and would paint
  // over a town already drawn.
  DrawCoast(p);
  // The colour is still the coast's green when town 0 has no nation's colour.
  for (int town = 0; MapTown(store, town); ++town) DrawTown(p, store, town);

  p.SetViewPort(0, 0, p.GetMaxX(), p.GetMaxY(), ClipOn);
  p.SetColor(Rule);
  p.Line(0, 400, 639, 400);

  const std::string men = NumberText(SignedWord(store.Image, Field::Men)).substr(0, 5);
  // Moves the start left by 8 pixels a digit, so that " men" begins at x 528 for any length: "250"
  // starts at 504.
  p.OutTextXY(528 - 8 * static_cast<int>(men.size()), 45, men + " men");

  p.SetColor(Dots);
  p.OutTextXY(520, 29, NumberText(EraYear(store.Era())).substr(0, 5) + "s");
  p.ShowMouse();
}
