#include "game_store.h"

#include <algorithm>

#include "platform/pascal_string.h"

void TGameStore::Init(Platform& platform) {
  P = &platform;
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

bool TGameStore::ChangePath(std::string_view text) {
  {
    UncheckedIO unchecked(*P);
    P->ChDir(text);
    if (unchecked.Result() != 0) return false;
  }
  // The directory as the host spells it, resolved, so that what is shown is where the files are.
  P->GetDir(0, Path);
  if (Path.back() != PathSeparator) Path += PathSeparator;
  return true;
}
