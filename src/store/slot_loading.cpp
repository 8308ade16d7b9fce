#include "game_store.h"

#include <algorithm>

#include "file_open.h"
#include "save_failure.h"
#include "save_layout.h"
#include "widgets/pascal_string.h"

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

void TGameStore::LoadSelected() {
  if (Selected == -1 || !SlotUsed(Selected)) return;
  const int slot = Selected;
  if (ReadGame(Path + SlotFile[slot]) == ReadOutcome::Read) {
    AssignMax(Captain, SlotCaptain[slot], 12);
    AssignMax(LoadedFile, SlotFile[slot], 12);
  }
  P->SetColor(14);
}

TGameStore::ReadOutcome TGameStore::ReadGame(std::string_view name) {
  if (!OpenForReading(*P, GameFile, name)) return ReadOutcome::NotOpened;
  const int64_t size = P->FileSize(GameFile);
  std::array<uint8_t, ImageSize> bytes;
  const bool fits = size <= ImageSize;
  if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
  std::string hostPath = GameFile.HostPath;
  P->Close(GameFile);
  if (!ReadEnded(*P)) return ReadOutcome::NotRead;
  if (!fits) return ReadOutcome::TooLarge;
  LoadedPath = hostPath;
  std::copy_n(bytes.begin(), size, Pristine.begin());
  LoadedSize = static_cast<uint16_t>(size);
  Loaded = true;
  Modified = false;
  std::copy_n(Pristine.begin(), LoadedSize, Image.begin());
  LocateTables();
  return ReadOutcome::Read;
}

// The game goes back to the file it was loaded from, wherever PATH has gone since.
bool TGameStore::SaveGame() {
  std::string reason;
  if (WriteGame(reason)) return true;
  ShowSaveFailure(reason);
  return false;
}

bool TGameStore::WriteGame(std::string& reason) {
  P->SetIOCheck(false);
  const int result = P->ReplaceFile(LoadedPath, Image.data(), LoadedSize, {ImageSize, true});
  // With the check off a failure is also kept for IOResult, which must be cleared.
  const int kept = P->IOResult();
  P->SetIOCheck(true);
  if (result != 0 || kept != 0) {
    reason = SaveFailureReason(*P);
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
  LogCount = Word(LogLayout::Count);
  TownCount = Byte(TownCountOffset(LogCount));
  TownBase = TownTableOffset(LogCount);
}
