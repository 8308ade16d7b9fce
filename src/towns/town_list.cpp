/*
 * Paints the towns list: headings, 23 rows of towns and two lines on the fleet and the train.
 * DrawTownList first brings the caller's top row into range, then clears the list area and draws
 * each row through DrawTownRow. That method can also erase its own band, so a single row can be
 * repainted after an edit.
 */
#include "town_list.h"

#include <string>

#include "game/name_tables.h"
#include "game/town_records.h"
#include "widgets/game_colours.h"
#include "widgets/text_place.h"

namespace {

constexpr uint8_t Blue = 1, Grey = 7, Yellow = 14;

void Headings(Platform& p) {
  p.SetColor(Grey);
  static constexpr struct {
    int x;
    const char* text;
  } headings[] = {{8, "Town"},       {168, "Owner"},   {240, "Forts"}, {312, "Troops"},
                  {392, "Citizens"}, {488, "Economy"}, {592, "Gold"}};
  for (const auto& h : headings) p.OutTextXY(h.x, 20, h.text);
}

void LinesBelow(Platform& p, const TGameStore& store) {
  p.SetColor(Grey);
  p.OutTextXY(8, 452, "Treasure fleet:");
  p.OutTextXY(8, 468, "Silver train:  ");
  p.SetColor(Yellow);
  p.OutTextXY(144, 452, TreasureFleetText(store.Image));
  p.OutTextXY(144, 468, SilverTrainText(store.Image));
}

} // namespace

// At least 0, then at most TownCount - 22 (the upper clamp last). A table of fewer than 23
// towns starts at 0.
int16_t ClampTopRow(const TGameStore& store, int topRow) {
  // With 40 towns this is 40 - 22 = 18, so the 23 rows cover 18 to 40 and the bottom one, past
  // town 39, stays blank.
  const int last = static_cast<int>(store.Image.TownCount()) - (TownList::Rows - 1);
  int top = topRow < 0 ? 0 : topRow;
  if (top > last) top = last;
  // Fewer towns than rows: the list starts with town 0 and leaves the rest blank.
  if (top < 0) top = 0;
  return static_cast<int16_t>(top);
}

void DrawTownList(Platform& p, const TGameStore& store, int16_t& topRow) {
  topRow = ClampTopRow(store, topRow);
  p.HideMouse();
  Headings(p);
  p.SetViewPort(8, 32, 632, 440, ClipOn);
  p.ClearViewPort();
  // Coordinates count from the viewport's corner, so the full screen is restored before the rows
  // are drawn at screen positions.
  p.SetViewPort(0, 0, 639, 479, ClipOn);
  // The area has just been cleared, so the rows need no erasing of their own.
  for (int j = 0; j < TownList::Rows; ++j)
    DrawTownRow(p, store, static_cast<int16_t>(topRow + j), TownList::RowY(j), false);
  LinesBelow(p, store);
  p.ShowMouse();
}

// Erasing comes before the test for a town, so a blank row is cleared too. Rows are 16 pixels
// apart and the band reaches 4 either way, so neighbours are untouched.
void DrawTownRow(Platform& p, const TGameStore& store, int16_t town, int y, bool erase) {
  p.SetColor(Blue);
  if (erase)
    for (int i = y - 4; i <= y + 4; ++i) p.Line(8, i, 631, i);
  if (!TownListed(store.Image, town)) return;

  const TownRowTexts row = TownRow(store.Image, town);
  p.SetColor(Yellow);
  p.OutTextXY(8, y, row.Name);
  SetNationColor(p, TownByte(store.Image, town, TownField::Owner));
  p.OutTextXY(160, y, row.Owner);

  // The owner was drawn in its nation's colour, so yellow is set again.
  p.SetColor(Yellow);
  p.OutTextXY(256, y, row.Forts);
  p.OutTextXY(RightAligned(352, row.Troops), y, row.Troops);
  p.OutTextXY(RightAligned(440, row.Citizens), y, row.Citizens);
  p.OutTextXY(RightAligned(632, row.Gold), y, row.Gold);
  p.OutTextXY(488, y, row.Economy);
}
