/*
 * Finds the town at a pressed point and writes its values into the box at the bottom of the
 * screen. ShowTownBox takes the town from TownAt, clears the box through ClearBox, and then writes
 * each text at a fixed place. The save is only read.
 */
#include "town_box.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/name_tables.h"
#include "game/town_records.h"
#include "map_drawing.h"
#include "widgets/game_colours.h"

namespace {

constexpr int Reach = 6; // a press selects a town less than this many pixels away
constexpr uint8_t BoxText = 7;
constexpr size_t TextLimit = 16; // the box's texts are strings of at most 16 characters

std::string Cut(std::string text) { return text.substr(0, TextLimit); }

} // namespace

int TownAt(const TGameStore& store, int x, int y) {
  int found = NoTown;
  // Stored positions are shifted by the viewport's corner to compare with screen pixels; 5 pixels
  // away still hits, 6 misses. The search goes on after a hit, so of overlapping towns the highest
  // number wins, which is also the one DrawMap draws last.
  for (int town = 0; MapTown(store, town); ++town)
    if (std::abs(MapX(store, town) + MapView::Left - x) < Reach &&
        std::abs(MapY(store, town) + MapView::Top - y) < Reach)
      found = town;
  return found;
}

void ShowTownBox(Platform& p, const TGameStore& store, int x, int y) {
  const int town = TownAt(store, x, y);
  // A press beside the towns leaves the box as it was.
  if (town == NoTown) return;
  auto byte = [&](int field) { return TownByte(store.Image, town, field); };

  p.SetColor(BoxText);
  p.HideMouse();
  ClearBox(p, 15, 421, 552, 459);
  p.OutTextXY(16, 425, Cut(store.TownName(static_cast<uint8_t>(town))));
  p.OutTextXY(168, 425, Cut(NumberText(byte(TownField::Forts))) + " Forts");
  // The byte counts tens, so a 0 is appended as text: 25 becomes "250 Soldiers".
  p.OutTextXY(168, 455, Cut(NumberText(byte(TownField::Troops))) + "0 Soldiers");
  p.OutTextXY(312, 425, EconomyLongText(EconomyLevel(byte(TownField::Economy))));
  p.OutTextXY(312, 455, Cut(NumberText(byte(TownField::Citizens))) + "00 Citizens");
  p.OutTextXY(456, 425, Cut(NumberText(TownGold(store.Image, town))) + ",000 Gold");
  const bool silver = SilverTrainTown(store.Image) == town,
             fleet = TreasureFleetTown(store.Image) == town;
  if (silver) p.OutTextXY(456, 455, "Silver Train");
  if (fleet) p.OutTextXY(456, 455, "Treasure Flt");
  if (!silver && !fleet) {
    // The contact appears only when neither pointer has used this place. A byte of 0x80 gives 2,
    // "Informant".
    const std::string contact = ContactText(byte(TownField::Contact) >> 6);
    if (!contact.empty()) p.OutTextXY(456, 455, contact);
  }
  const uint8_t owner = byte(TownField::Owner);
  // Comes last because it changes the pen that the texts above share.
  SetNationColor(p, owner);
  p.OutTextXY(16, 455, Cut(NationName(owner)));
  p.ShowMouse();
}

// Limits the corners to the screen and clears through a temporary viewport, then puts the caller's
// viewport back. A box without width or height after that returns before the viewport is touched.
void ClearBox(Platform& p, int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, p.GetMaxX());
  y2 = std::min(y2, p.GetMaxY());
  if (x1 >= x2 || y1 >= y2) return;
  ViewPortType saved;
  p.GetViewSettings(saved);
  p.SetViewPort(x1, y1, x2, y2, ClipOn);
  p.ClearViewPort();
  p.SetViewPort(saved.x1, saved.y1, saved.x2, saved.y2, saved.Clip);
}
