#include "game_store.h"

#include <algorithm>

#include "widgets/pascal_string.h"

void TGameStore::Init(Platform& platform, ScreenInput& input, StoreWidgets widgets) {
  P = &platform;
  Input = &input;
  W = std::move(widgets);
  Selected = -1;
  for (int n = 0; n < SlotCount; ++n) {
    SlotFile[n].clear();
    SlotDescription[n].clear();
    SlotCaptain[n].clear();
  }
  Pristine = Image = SaveImage();
  Loaded = Modified = false;
  Captain.clear();
  LoadedFile.clear();
  P->GetDir(0, Path);
  if (Path.empty() || Path.back() != PathSeparator) Path += PathSeparator;
}

// The panel has room for 60 characters; the directory itself is kept whole. A longer one
// shows its end, the part that tells directories apart.
void TGameStore::ShowPath(int x, int y) {
  P->SetColor(14);
  std::string_view path = Path;
  if (path.size() <= 60)
    P->OutTextXY(x, y, path);
  else
    P->OutTextXY(x, y, "..." + std::string(path.substr(path.size() - 57)));
}

void TGameStore::ShowCaptain(int x, int y) {
  P->SetColor(14);
  P->OutTextXY(x, y, Captain);
}
