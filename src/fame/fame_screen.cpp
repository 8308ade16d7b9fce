#include "fame_screen.h"

#include <string>

#include "widgets/waits.h"

void DrawFameTable(Platform& p, const TGameStore& store) {
  p.SetColor(14);
  for (int i = 0; i < store.FameCount; ++i) {
    const FameEntry& e = store.Fame[i];
    int y = 84 + 40 * i;
    std::string number = std::to_string(e.Number);
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
    p.OutTextXY(120, y, e.Name);
    p.OutTextXY(288, y, e.Remark);
    p.OutTextXY(496, y, number);
  }
}

void FameScreen(Platform& p, const TGameStore& store, ScreenInput& input) {
  p.SetColor(15);
  p.OutTextXY(272, 36, "HALL OF FAME");
  p.Line(272, 41, 366, 41);
  DrawFameTable(p, store);
  for (;;) {
    AwaitPass(p);
    p.GetMouseEvent(input.MouseEvent);
    // A key pressed in the same pass as the button is taken too, so it cannot reach the
    // main screen.
    uint8_t key;
    const bool keyed = ReadPassKey(p, input, key);
    if (keyed || input.MouseEvent.What == evMouseDown) return;
  }
}
