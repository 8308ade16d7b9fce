#include "game_store.h"

#include <algorithm>

#include "file_open.h"
#include "widgets/pascal_string.h"

void TGameStore::ClickSlot(int x, int y) {
  for (int n = 0; n < SlotCount; ++n) {
    if (!(32 < x && x < 500 && 296 + 16 * n < y && y < 304 + 16 * n && SlotUsed(n))) continue;
    P->HideMouse();
    if (Selected > -1) {
      P->SetColor(14);
      DrawSlotLine(Selected);
    }
    Selected = static_cast<int16_t>(n);
    P->SetColor(15);
    DrawSlotLine(n);
    if (Input->MouseEvent.Double) {
      P->ShowMouse();
      LoadSequence();
    }
    P->ShowMouse();
  }
}

// A file that cannot be opened, or that is larger than the image, leaves the store exactly as
// it was: a later save must never write another game's length over a file.
void TGameStore::LoadSelected() {
  if (Selected == -1) return;
  const int slot = Selected;
  if (OpenForReading(*P, GameFile, Path + SlotFile[slot])) {
    int32_t size = P->FileSize(GameFile);
    if (size > ImageSize) {
      P->Close(GameFile);
    } else {
      LoadedSize = 0;
      LogCount = TownCount = 0;
      TownBase = 0;
      AssignMax(Captain, SlotCaptain[slot], 12);
      AssignMax(LoadedFile, SlotFile[slot], 12);
      if (size > 0) P->BlockRead(GameFile, Pristine.data(), size);
      P->Close(GameFile);
      LoadedSize = static_cast<uint16_t>(size);
      Loaded = true;
      Modified = false;
      std::copy_n(Pristine.begin(), LoadedSize, Image.begin());
      LocateTables();
    }
  }
  P->SetColor(14);
}

bool TGameStore::SaveGame() {
  P->SetIOCheck(false);
  int result = P->ReplaceFile(Path + LoadedFile, Image.data(), LoadedSize);
  P->IOResult();
  P->SetIOCheck(true);
  if (result != 0) {
    ShowSaveFailure();
    return false;
  }
  std::copy_n(Image.begin(), LoadedSize, Pristine.begin());
  Modified = false;
  return true;
}

// Shown where "Please wait" appears, until a key or a mouse press.
void TGameStore::ShowSaveFailure() {
  const TPanel& wait = *W.WaitPanel;
  TPanel message;
  message.Init(*P, wait.X1, wait.Y1, wait.X2, wait.Y2, wait.Bevel, wait.Gap, "Save failed");
  message.SetColors(wait.FaceColor, wait.LightColor, wait.ShadowColor, wait.FillColor,
                    wait.CaptionColor, wait.BackColor);
  P->HideMouse();
  message.Draw();
  P->ShowMouse();
  for (;;) {
    P->Delay(33);
    P->GetMouseEvent(Input->MouseEvent);
    if (Input->MouseEvent.What == evMouseDown) break;
    if (P->KeyPressed()) {
      if (P->ReadKey() == 0) P->ReadKey();
      break;
    }
  }
  P->HideMouse();
  message.Erase();
  P->ShowMouse();
  message.Done();
}

void TGameStore::LoadSequence() {
  if (IsModified() && AskSaveChanges()) {
    // The game stays loaded and modified when its save failed; loading another would lose it.
    if (!SaveGame()) return;
    ScanSlots(false);
  }
  P->HideMouse();
  W.CaptainPanel->ClearFace(8, 7);
  W.WaitPanel->Draw();
  LoadSelected();
  W.WaitPanel->Erase();
  if (IsLoaded()) ShowCaptain(32, 228);
  P->ShowMouse();
}

// The captain's log has a variable length, and the town table follows it.
void TGameStore::LocateTables() {
  LogCount = Word(742);
  TownCount = Byte(776 + 8 * LogCount);
  TownBase = 8 * LogCount + 781;
}
