#include "platform/pascal_string.h"
#include "program.h"

// The panel has room for 60 characters; the directory itself is kept whole. A longer one
// shows its end, the part that tells directories apart.
void TProgram::ShowPath(int x, int y) {
  P.SetColor(14);
  std::string_view path = Store.Path;
  if (path.size() <= 60)
    P.OutTextXY(x, y, path);
  else
    P.OutTextXY(x, y, "..." + std::string(path.substr(path.size() - 57)));
}

void TProgram::ShowCaptain(int x, int y) {
  P.SetColor(14);
  P.OutTextXY(x, y, Store.CaptainName());
}

void TProgram::DrawSlotLine(int n) {
  P.OutTextXY(32, 300 + 16 * n, Copy(Store.SlotFile[n], 8, 1) + "  -  " + Store.SlotCaptain[n]);
  P.OutTextXY(168, 300 + 16 * n, "  -  " + Store.SlotDescription[n]);
}

void TProgram::ListSlots(bool resetSelection) {
  Store.ScanSlots(resetSelection);
  P.HideMouse();
  P.SetColor(14);
  for (int n = 0; n < SlotCount; ++n)
    if (Store.SlotUsed(n)) DrawSlotLine(n);
  P.ShowMouse();
}
