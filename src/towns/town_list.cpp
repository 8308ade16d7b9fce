#include "town_list.h"

#include <string>

#include "record/name_tables.h"
#include "town_records.h"

namespace {

constexpr uint8_t Blue = 1, Grey = 7, Yellow = 14;

// Numbers go into texts of at most 16 characters.
std::string Number16(long value) { return NumberText(value).substr(0, 16); }

void Headings(Platform& p) {
  p.SetColor(Grey);
  static constexpr struct {
    int x;
    const char* text;
  } headings[] = {{8, "Town"},       {168, "Owner"},   {240, "Forts"}, {312, "Troops"},
                  {392, "Citizens"}, {488, "Economy"}, {592, "Gold"}};
  for (const auto& h : headings) p.OutTextXY(h.x, 20, h.text);
}

// "Spain" or "Peru" for a pointer of 100 or more; else the name of the town it points at.
std::string PointedTown(const TGameStore& store, uint8_t town, const char* none) {
  return (town <= 99 ? store.TownName(town) : std::string(none)).substr(0, 15);
}

void LinesBelow(Platform& p, const TGameStore& store) {
  p.SetColor(Grey);
  p.OutTextXY(8, 452, "Treasure fleet:");
  p.OutTextXY(8, 468, "Silver train:  ");
  p.SetColor(Yellow);
  p.OutTextXY(144, 452, TreasureFleetText(store));
  p.OutTextXY(144, 468, SilverTrainText(store));
}

} // namespace

// At least 0, then at most TownCount - 22 (the upper clamp last). A table of fewer than 23
// towns starts at 0.
int16_t ClampTopRow(const TGameStore& store, int topRow) {
  const int last = static_cast<int>(store.Image.TownCount()) - (TownList::Rows - 1);
  int top = topRow < 0 ? 0 : topRow;
  if (top > last) top = last;
  // Fewer towns than rows: the list starts with town 0 and leaves the rest blank.
  if (top < 0) top = 0;
  return static_cast<int16_t>(top);
}

std::string TreasureFleetText(const TGameStore& store) {
  return PointedTown(store, TreasureFleetTown(store), "Spain");
}

std::string SilverTrainText(const TGameStore& store) {
  return PointedTown(store, SilverTrainTown(store), "Peru");
}

TownRowTexts TownRow(const TGameStore& store, int town) {
  TownRowTexts row;
  row.Name = store.TownName(static_cast<uint8_t>(town));
  row.Owner = NationName(TownByte(store, town, TownField::Owner)).substr(0, 16);
  row.Forts = Number16(TownByte(store, town, TownField::Forts));
  row.Troops = Number16(TownByte(store, town, TownField::Troops) * 10L);
  row.Citizens = Number16(TownByte(store, town, TownField::Citizens) * 100L);
  row.Economy = EconomyShortText(EconomyLevel(TownByte(store, town, TownField::Economy)));
  row.Gold = Number16(TownGold(store, town)) + ",000";
  return row;
}

bool TownListed(const TGameStore& store, int town) {
  return town >= 0 && town <= store.Image.TownCount() && TownInImage(store, town);
}

void DrawTownList(Platform& p, const TGameStore& store, int16_t& topRow) {
  topRow = ClampTopRow(store, topRow);
  p.HideMouse();
  Headings(p);
  p.SetViewPort(8, 32, 632, 440, ClipOn);
  p.ClearViewPort();
  p.SetViewPort(0, 0, 639, 479, ClipOn);
  for (int j = 0; j < TownList::Rows; ++j)
    DrawTownRow(p, store, static_cast<int16_t>(topRow + j), TownList::RowY(j), false);
  LinesBelow(p, store);
  p.ShowMouse();
}

void DrawTownRow(Platform& p, const TGameStore& store, int16_t town, int y, bool erase) {
  p.SetColor(Blue);
  if (erase)
    for (int i = y - 4; i <= y + 4; ++i) p.Line(8, i, 631, i);
  if (!TownListed(store, town)) return;

  const TownRowTexts row = TownRow(store, town);
  p.SetColor(Yellow);
  p.OutTextXY(8, y, row.Name);
  SetNationColor(p, TownByte(store, town, TownField::Owner));
  p.OutTextXY(160, y, row.Owner);

  p.SetColor(Yellow);
  p.OutTextXY(256, y, row.Forts);
  p.OutTextXY(RightAligned(352, row.Troops), y, row.Troops);
  p.OutTextXY(RightAligned(440, row.Citizens), y, row.Citizens);
  p.OutTextXY(RightAligned(632, row.Gold), y, row.Gold);
  p.OutTextXY(488, y, row.Economy);
}
