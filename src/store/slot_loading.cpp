#include "game_store.h"

#include <algorithm>
#include <cerrno>

#include "file_open.h"
#include "platform/files/short_reasons.h"
#include "save_failure.h"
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

namespace {

constexpr int MinSaveSize = 6000; // a saved game is longer than this
constexpr std::string_view Signature = "PIRATES! GOLD";

// Why a file that could not be opened or read is not loaded.
std::string OpenProblem(int err) {
  switch (err) {
  case ENOENT: return "File has gone";
  case ENXIO:
  case EISDIR: return "Not a saved game";
  default: return err != 0 ? ShortReason(err) : "Cannot read the file";
  }
}

} // namespace

// The load checks what the scan checked, on the bytes it read: the file may have changed
// since (the game in the middle of writing it). A file that cannot be opened or read whole, or
// that is no longer a saved game, leaves the store exactly as it was: a later save must never
// write another game's length over a file.
void TGameStore::LoadSelected() {
  LoadProblem.clear();
  if (Selected == -1 || !SlotUsed(Selected)) return;
  const int slot = Selected;
  if (!OpenForReading(*P, GameFile, Path + SlotFile[slot])) {
    LoadProblem = OpenProblem(P->LastSystemError());
    P->SetColor(14);
    return;
  }
  int64_t size = P->FileSize(GameFile);
  std::array<uint8_t, ImageSize> bytes;
  const bool fits = size <= ImageSize;
  if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
  std::string hostPath = GameFile.HostPath;
  FileIdentity identity = GameFile.Identity;
  P->Close(GameFile);
  if (!ReadEnded(*P)) {
    LoadProblem = OpenProblem(P->LastSystemError());
  } else if (!fits) {
    LoadProblem = "Too large to be a saved game";
  } else if (size <= MinSaveSize ||
             !std::equal(Signature.begin(), Signature.end(), bytes.begin())) {
    LoadProblem = "Not a saved game";
  } else {
    LogCount = TownCount = 0;
    TownBase = 0;
    AssignMax(Captain, SlotCaptain[slot], 12);
    AssignMax(LoadedFile, SlotFile[slot], 12);
    LoadedPath = hostPath;
    LoadedIdentity = identity;
    std::copy_n(bytes.begin(), size, Pristine.begin());
    LoadedSize = static_cast<uint16_t>(size);
    Loaded = true;
    Modified = false;
    std::copy_n(Pristine.begin(), LoadedSize, Image.begin());
    LocateTables();
  }
  P->SetColor(14);
}

// The game goes back to the file it was loaded from, wherever PATH has gone since, and only
// over the file as it was loaded or last saved: when another program has written it since, or
// it has gone, the user decides, and a YES keeps what is on disk now as the backup.
bool TGameStore::SaveGame() {
  ReplaceOptions options;
  options.largest = ImageSize;
  options.check = true;
  options.expected = LoadedIdentity;
  options.expectedBytes = Pristine.data();
  options.expectedSize = LoadedSize;
  bool backupMissed = false;
  for (;;) {
    P->SetIOCheck(false);
    int result = P->ReplaceFile(LoadedPath, Image.data(), LoadedSize, options);
    P->IOResult();
    P->SetIOCheck(true);
    const SaveResult& r = P->LastSave();
    if (r.trouble == SaveTrouble::Changed) {
      if (!AskQuestion(r.found.present ? "Changed on disk." : "File is gone.", "Save anyway?"))
        return false;
      // What the user saw is what may be written over; should it change again, we ask again.
      options.expected = r.found;
      options.expectedBytes = nullptr;
      options.freshBackup = true;
      continue;
    }
    if (result != 0) {
      ShowNotice("Save failed", SaveFailureReason(*P), 0);
      return false;
    }
    LoadedIdentity = r.written;
    backupMissed = r.backupMissed;
    break;
  }
  std::copy_n(Image.begin(), LoadedSize, Pristine.begin());
  Modified = false;
  if (backupMissed) ShowNotice("Saved", "No backup was kept", 2000);
  return true;
}

// Shown where "Please wait" appears, with the reason on the line below. The panel grows to
// the reason's width about the same centre, moved left as far as it must to stay on the
// screen with its frame.
void TGameStore::ShowNotice(std::string_view heading, std::string_view reason, int32_t ms) {
  const TPanel& wait = *W.WaitPanel;
  const int frame = 2 * wait.Bevel + wait.Gap;
  const int half = std::max((wait.X2 - wait.X1) / 2, 4 * static_cast<int>(reason.size()) + 12);
  const int cx = std::min((wait.X1 + wait.X2) / 2, P->GetMaxX() - frame - half);
  const int cy = (wait.Y1 + wait.Y2) / 2 + 1;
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
  P->OutTextXY(cx, cy, heading);
  P->OutTextXY(cx, cy + 14, reason);
  P->SetTextJustify(saved.Horiz, saved.Vert);
  P->ShowMouse();
  if (ms > 0) {
    P->Delay(ms);
  } else {
    for (;;) {
      P->Delay(33);
      P->GetMouseEvent(Input->MouseEvent);
      if (Input->MouseEvent.What == evMouseDown) break;
      if (P->KeyPressed()) {
        if (P->ReadKey() == 0) P->ReadKey();
        break;
      }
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
  if (!LoadProblem.empty()) {
    ShowNotice("Load failed", LoadProblem, 0);
    // The list as the directory holds it now.
    P->HideMouse();
    if (W.SlotPanel) W.SlotPanel->ClearFace(16, 15);
    P->ShowMouse();
    ScanSlots(true);
  }
}

// The captain's log has a variable length, and the town table follows it.
void TGameStore::LocateTables() {
  LogCount = Word(742);
  TownCount = Byte(776 + 8 * LogCount);
  TownBase = 8 * LogCount + 781;
}
