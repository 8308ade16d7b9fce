#include "game_store.h"

#include <algorithm>

#include "file_open.h"
#include "save_failure.h"
#include "widgets/pascal_string.h"
#include "widgets/waits.h"

void TGameStore::ClickSlot(int x, int y) {
  for (int n = 0; n < SlotCount; ++n) {
    if (!(32 < x && x < 500 && 296 + 16 * n < y && y < 304 + 16 * n && SlotUsed(n))) continue;
    P->HideMouse();
    // A selected slot whose file has gone since is no longer drawn.
    if (Selected > -1 && SlotUsed(Selected)) {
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

// A file that cannot be opened or read whole, or that is larger than the image, leaves the
// store exactly as it was: a later save must never write another game's length over a file.
void TGameStore::LoadSelected() {
  if (Selected == -1 || !SlotUsed(Selected)) return;
  const int slot = Selected;
  if (OpenForReading(*P, GameFile, Path + SlotFile[slot])) {
    int64_t size = P->FileSize(GameFile);
    std::array<uint8_t, ImageSize> bytes;
    bool fits = size <= ImageSize;
    if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
    std::string hostPath = GameFile.HostPath;
    P->Close(GameFile);
    if (ReadEnded(*P) && fits) {
      LogCount = TownCount = 0;
      TownBase = 0;
      AssignMax(Captain, SlotCaptain[slot], 12);
      AssignMax(LoadedFile, SlotFile[slot], 12);
      LoadedPath = hostPath;
      std::copy_n(bytes.begin(), size, Pristine.begin());
      LoadedSize = static_cast<uint16_t>(size);
      Loaded = true;
      Modified = false;
      std::copy_n(Pristine.begin(), LoadedSize, Image.begin());
      LocateTables();
    }
  }
  P->SetColor(14);
}

// The game goes back to the file it was loaded from, wherever PATH has gone since.
bool TGameStore::SaveGame() {
  P->SetIOCheck(false);
  int result = P->ReplaceFile(LoadedPath, Image.data(), LoadedSize, {ImageSize, true});
  P->IOResult();
  P->SetIOCheck(true);
  if (result != 0) {
    ShowSaveFailure(SaveFailureReason(*P));
    return false;
  }
  std::copy_n(Image.begin(), LoadedSize, Pristine.begin());
  Modified = false;
  return true;
}

// Shown where "Please wait" appears, with the reason on the line below, until a key or a
// mouse press. The panel grows to the reason's width about the same centre.
void TGameStore::ShowSaveFailure(const std::string& reason) {
  const TPanel& wait = *W.WaitPanel;
  const int cx = (wait.X1 + wait.X2) / 2, cy = (wait.Y1 + wait.Y2) / 2 + 1;
  const int half = std::max((wait.X2 - wait.X1) / 2, 4 * static_cast<int>(reason.size()) + 12);
  TPanel message;
  message.Init(*P, cx - half, wait.Y1, cx + half, wait.Y2 + 14, wait.Bevel, wait.Gap, "");
  message.SetColors(wait.FaceColor, wait.LightColor, wait.ShadowColor, wait.FillColor,
                    wait.CaptionColor, wait.BackColor);
  P->HideMouse();
  message.Draw();
  P->SetColor(wait.CaptionColor);
  TextSettingsType saved;
  P->GetTextSettings(saved);
  P->SetTextJustify(CenterText, CenterText);
  P->OutTextXY(cx, cy, "Save failed");
  P->OutTextXY(cx, cy + 14, reason);
  P->SetTextJustify(saved.Horiz, saved.Vert);
  P->ShowMouse();
  for (;;) {
    AwaitPass(*P);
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
