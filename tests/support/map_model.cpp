/*
 * Builds the picture a test expects of the map screen and compares it with the real one. MapModel
 * draws from a game's description on a headless session of its own, and ScreenDifferences then
 * checks a framebuffer against it pixel by pixel. DrawMap lays down the reference coast first,
 * then the towns in index order; DrawBox paints one town's details over the lower strip. Later
 * drawing covers earlier, so the order of the steps is part of the expected result.
 */
#include "map_model.h"

#include <cstdlib>

std::string CoastReferencePath() { return QM_TEST_DATA_DIR "/map_coast.png"; }

// Loaded on first use and then shared. If the file cannot be read the picture stays empty, and
// DrawMap draws no coast.
const IndexedPicture& CoastReference() {
  static const IndexedPicture picture = [] {
    IndexedPicture p;
    ReadIndexedPng(CoastReferencePath(), p);
    return p;
  }();
  return picture;
}

// Reads the colours back from a session after changing entries 2 and 5 and the background, so the
// other entries keep the session's defaults.
PngPalette MapScreenPalette() {
  GraphicsSession s;
  s.p.SetRGBPalette(2, 0, 22, 0);
  s.p.SetRGBPalette(5, 0, 0, 0);
  s.p.SetBkColor(1);
  PngPalette palette{};
  for (int i = 0; i < 16; ++i) {
    Rgb c = s.p.screen.Shown(i);
    palette[i] = {c.r, c.g, c.b};
  }
  return palette;
}

MapModel::MapModel() { session_.p.SetTextJustify(LeftText, CenterText); }

// Cuts marks at the map's edges; the texts and the box do not pass through here.
void MapModel::MapPixel(int x, int y, uint8_t colour) {
  if (x >= MapLeft && x <= MapRight && y >= MapTop && y <= MapBottom)
    session_.p.PutPixel(x, y, colour);
}

void MapModel::Text(int x, int y, uint8_t colour, const std::string& text) {
  session_.p.SetColor(colour);
  session_.p.OutTextXY(x, y, text);
}

namespace {

constexpr uint8_t NationColour[4] = {12, 15, 11, 14};

// A coordinate of 65535 means -1, one pixel before the map's corner.
int Signed16(uint16_t v) { return static_cast<int16_t>(v); }

} // namespace

void MapModel::DrawMap(const GameSpec& game, int recordsInImage) {
  const IndexedPicture& coast = CoastReference();
  for (int y = 0; y < coast.height; ++y)
    for (int x = 0; x < coast.width; ++x) MapPixel(MapLeft + x, MapTop + y, coast.At(x, y));

  // With 10 towns and no count byte this gives 9, and the loop then ends at t = 7, leaving out the
  // last two.
  const int count =
      game.townCountByte >= 0 ? game.townCountByte : static_cast<int>(game.towns.size()) - 1;
  uint8_t colour = 2; // the coast's
  for (int t = 0; t <= count - 2 && t < static_cast<int>(game.towns.size()) && t < recordsInImage;
       ++t) {
    const TownSpec& town = game.towns[t];
    // An owner of 4 or more keeps the colour of the town before it.
    if (town.owner < 4) colour = NationColour[town.owner];
    const int x = MapLeft + Signed16(town.mapX), y = MapTop + Signed16(town.mapY);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) MapPixel(x + dx, y + dy, colour);
    if (game.markedTown == t)
      for (int d = -3; d <= 3; ++d) MapPixel(x + d, y, colour), MapPixel(x, y + d, colour);
    // Drawn after the cross, so these replace its pixels two away from the centre.
    if (game.silverTrainTown == t || game.treasureFleetTown == t)
      for (auto [dx, dy] : {std::pair{0, -2}, {0, 2}, {-2, 0}, {2, 0}})
        MapPixel(x + dx, y + dy, 14);
  }
  for (int x = 0; x < 640; ++x) session_.p.PutPixel(x, 400, 7);
  std::string men = std::to_string(game.men).substr(0, 5);
  // The number ends at x 528 whatever its length: 1200 starts at 496.
  Text(528 - 8 * static_cast<int>(men.size()), 45, 7, men + " men");
  Text(520, 29, 14, std::to_string(1560 + 20 * game.era) + "s");
}

void MapModel::DrawBox(const GameSpec& game, int t) {
  for (int y = 421; y <= 459; ++y)
    for (int x = 15; x <= 552; ++x) session_.p.PutPixel(x, y, 0);
  const TownSpec& town = game.towns[t];
  std::string name = town.name.substr(0, 15);
  // Shorter names are filled up with zero characters to 15.
  name.resize(15, '\0');
  static const char* const economy[] = {"Struggling", "Surviving", "Prospering", "Wealthy"};
  Text(16, 425, 7, name);
  Text(168, 425, 7, std::to_string(town.forts) + " Forts");
  // Troops count in tens, so 12 reads "120 Soldiers"; citizens below count in hundreds.
  Text(168, 455, 7, std::to_string(town.troops) + "0 Soldiers");
  // Each step of 64 is one level: 130 / 64 is 2, "Prospering".
  Text(312, 425, 7, economy[town.economy / 64]);
  Text(312, 455, 7, std::to_string(town.citizens) + "00 Citizens");
  Text(456, 425, 7, std::to_string(town.gold) + ",000 Gold");
  const bool silver = game.silverTrainTown == t, fleet = game.treasureFleetTown == t;
  if (silver) Text(456, 455, 7, "Silver Train");
  if (fleet) Text(456, 455, 7, "Treasure Flt");
  if (!silver && !fleet && town.contact / 64 == 1) Text(456, 455, 7, "Wife");
  if (!silver && !fleet && town.contact / 64 == 2) Text(456, 455, 7, "Informant");
  static const char* const nations[] = {"Spanish", "English", "French", "Dutch", "pirate"};
  Text(16, 455, town.owner < 4 ? NationColour[town.owner] : 7,
       town.owner < 5 ? nations[town.owner] : "");
}

// Both corners of the area are included. Differences are counted beyond `limit` but listed only up
// to it; an empty report means the area matches.
std::string ScreenDifferences(const Framebuffer& actual, const MapModel& expected, ScreenArea area,
                              int limit) {
  std::string report;
  int differences = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x)
      if (actual.Get(x, y) != expected.At(x, y) && ++differences <= limit)
        report += "(" + std::to_string(x) + ", " + std::to_string(y) +
                  "): " + std::to_string(actual.Get(x, y)) + " instead of " +
                  std::to_string(expected.At(x, y)) + "\n";
  if (differences > limit) report += std::to_string(differences) + " pixels differ in all\n";
  return report;
}
