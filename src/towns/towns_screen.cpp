#include "towns_screen.h"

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
  p.OutTextXY(144, 452, PointedTown(store, TreasureFleetTown(store), "Spain"));
  p.OutTextXY(144, 468, PointedTown(store, SilverTrainTown(store), "Peru"));
}

// A change has been made to the town's record: its row is painted again, and only it.
void Apply(Platform& p, TGameStore& store, const TownPress& press) {
  DrawTownRow(p, store, static_cast<int16_t>(press.Town), press.Y, true);
  store.Modified = true;
}

void StepEconomy(Platform& p, TGameStore& store, const TownPress& press) {
  const uint8_t economy = TownByte(store, press.Town, TownField::Economy);
  if (press.LeftButton ? economy < 64 : economy >= 192) return;
  SetTownByte(store, press.Town, TownField::Economy,
              static_cast<uint8_t>(press.LeftButton ? economy - 64 : economy + 64));
  Apply(p, store, press);
}

void StepGold(Platform& p, TGameStore& store, const TownPress& press) {
  const int16_t gold = TownGold(store, press.Town);
  if (press.LeftButton ? gold <= 0 : gold >= 500) return;
  SetTownGold(store, press.Town, static_cast<int16_t>(press.LeftButton ? gold - 1 : gold + 1));
  Apply(p, store, press);
}

} // namespace

int16_t ClampTopRow(const TGameStore& store, int16_t topRow) {
  const int last = static_cast<int>(store.TownCount) - (TownList::Rows - 1);
  int top = topRow < 0 ? 0 : topRow;
  if (top > last) top = last;
  // Fewer towns than rows: the list starts with town 0 and leaves the rest blank.
  if (top < 0) top = 0;
  return static_cast<int16_t>(top);
}

bool TownListed(const TGameStore& store, int town) {
  return town >= 0 && town <= store.TownCount && TownInImage(store, town);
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

  p.SetColor(Yellow);
  p.OutTextXY(8, y, store.TownName(static_cast<uint8_t>(town)));
  const uint8_t owner = TownByte(store, town, TownField::Owner);
  SetNationColor(p, owner);
  p.OutTextXY(160, y, NationName(owner).substr(0, 16));

  p.SetColor(Yellow);
  p.OutTextXY(256, y, Number16(TownByte(store, town, TownField::Forts)));
  const std::string troops = Number16(TownByte(store, town, TownField::Troops) * 10L);
  p.OutTextXY(RightAligned(352, troops), y, troops);
  const std::string citizens = Number16(TownByte(store, town, TownField::Citizens) * 100L);
  p.OutTextXY(RightAligned(440, citizens), y, citizens);
  const std::string gold = Number16(TownGold(store, town)) + ",000";
  p.OutTextXY(RightAligned(632, gold), y, gold);
  p.OutTextXY(488, y, EconomyShortText(EconomyLevel(TownByte(store, town, TownField::Economy))));
}

void StepTownField(Platform& p, TGameStore& store, const TownPress& press, int field, int low,
                   int high) {
  const uint8_t value = TownByte(store, press.Town, field);
  if (press.LeftButton ? value <= low : value >= high) return;
  SetTownByte(store, press.Town, field,
              static_cast<uint8_t>(press.LeftButton ? value - 1 : value + 1));
  Apply(p, store, press);
}

void EditTownAt(Platform& p, TGameStore& store, int16_t topRow, int col, int row, bool leftButton) {
  if (row < 6 || row > 50 || row % 2 != 0) return;
  const int j = row / 2 - 3;
  const TownPress press{topRow + j, TownList::RowY(j), leftButton};
  p.HideMouse();
  // A row without a town, or a town outside the loaded bytes, takes no presses.
  if (TownListed(store, press.Town)) {
    if (col >= 20 && col <= 26) StepTownField(p, store, press, TownField::Owner, 0, 3);
    if (col == 32) StepTownField(p, store, press, TownField::Forts, 0, 4);
    if (col >= 41 && col <= 43) StepTownField(p, store, press, TownField::Troops, 1, 60);
    if (col >= 51 && col <= 54) StepTownField(p, store, press, TownField::Citizens, 2, 99);
    if (col >= 61 && col <= 67) StepEconomy(p, store, press);
    if (col >= 72 && col <= 78) StepGold(p, store, press);
  }
  p.ShowMouse();
}

void TownsScreen(Platform& p, TGameStore& store, ScreenInput& input, const TownsButtons& buttons) {
  enum Action { None, LineUp, LineDown, PageUp, PageDown, Leave };
  int16_t topRow = 0;
  bool done = false;
  DrawTownList(p, store, topRow);
  p.HideMouse();
  buttons.PgUp.Draw();
  buttons.PgDn.Draw();
  buttons.Exit.Draw();
  p.ShowMouse();
  TEvent& event = input.MouseEvent;
  while (!done) {
    p.Delay(33);
    Action action = None;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      EditTownAt(p, store, topRow, event.Where.X, event.Where.Y, event.Buttons == mbLeftButton);
      if (buttons.PgUp.Contains(x, y)) action = PageUp;
      if (buttons.PgDn.Contains(x, y)) action = PageDown;
      if (buttons.Exit.Contains(x, y)) action = Leave;
    }
    if (p.KeyPressed()) {
      const uint8_t key = p.ReadKey();
      input.ExtendedKey = key == 0;
      if (key == 0) {
        switch (p.ReadKey()) {
        case Scan::Up: action = LineUp; break;
        case Scan::Down: action = LineDown; break;
        case Scan::PgUp: action = PageUp; break;
        case Scan::PgDn: action = PageDown; break;
        case Scan::F10: action = Leave; break;
        }
      } else {
        switch (UpCase(key)) {
        case '8': action = LineUp; break;
        case '2': action = LineDown; break;
        case '9': action = PageUp; break;
        case '3': action = PageDown; break;
        case 'X':
        case 27: action = Leave; break;
        }
      }
    }
    if (action == None) continue;
    p.HideMouse();
    switch (action) {
    case LineUp:
      if (topRow > 0) {
        --topRow;
        DrawTownList(p, store, topRow);
      }
      break;
    case LineDown:
      ++topRow;
      DrawTownList(p, store, topRow);
      break;
    case PageUp:
      if (topRow > 0) {
        buttons.PgUp.Press();
        topRow = 0;
        DrawTownList(p, store, topRow);
      }
      break;
    case PageDown:
      buttons.PgDn.Press();
      topRow = 30;
      DrawTownList(p, store, topRow);
      break;
    case Leave:
      done = true;
      buttons.Exit.Press();
      break;
    case None: break;
    }
    p.ShowMouse();
  }
}
