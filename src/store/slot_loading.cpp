#include "game_store.h"

#include <algorithm>
#include <cerrno>

#include "file_open.h"
#include "game/save_layout.h"
#include "platform/files/short_reasons.h"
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

namespace {

// Why a file that is not loaded is not, in the words of the main screen.
std::string LoadProblemOf(TGameStore::ReadOutcome outcome, int err) {
  using Outcome = TGameStore::ReadOutcome;
  switch (outcome) {
  case Outcome::Read: return {};
  case Outcome::TooLarge: return "Too large to be a saved game";
  case Outcome::TooSmall:
  case Outcome::NotASave: return "Not a saved game";
  case Outcome::NotOpened:
  case Outcome::NotRead: break;
  }
  switch (err) {
  case ENOENT: return "File has gone";
  case ENXIO:
  case EISDIR:
  case 0: return "Not a saved game"; // not a regular file
  default: return ShortReason(err);
  }
}

} // namespace

// The load checks what the scan checked, on the bytes it read: the file may have changed
// since (the game in the middle of writing it).
void TGameStore::LoadSelected() {
  LoadProblem.clear();
  if (Selected == -1 || !SlotUsed(Selected)) return;
  const int slot = Selected;
  const ReadOutcome outcome = ReadGame(Path + SlotFile[slot]);
  if (outcome == ReadOutcome::Read) {
    AssignMax(Captain, SlotCaptain[slot], 12);
    AssignMax(LoadedFile, SlotFile[slot], 12);
  }
  LoadProblem = LoadProblemOf(outcome, P->LastSystemError());
  P->SetColor(14);
}

TGameStore::ReadOutcome TGameStore::ReadGame(std::string_view name, int64_t* measured) {
  if (!OpenForReading(*P, GameFile, name)) return ReadOutcome::NotOpened;
  const int64_t size = P->FileSize(GameFile);
  if (measured) *measured = size;
  std::array<uint8_t, ImageSize> bytes;
  const bool fits = size <= ImageSize;
  if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
  std::string hostPath = GameFile.HostPath;
  const FileIdentity identity = GameFile.Identity;
  P->Close(GameFile);
  if (!ReadEnded(*P)) return ReadOutcome::NotRead;
  if (!fits) return ReadOutcome::TooLarge;
  if (size <= MinSaveSize) return ReadOutcome::TooSmall;
  if (!IsSave(bytes.data(), static_cast<int>(size))) return ReadOutcome::NotASave;
  LoadedPath = hostPath;
  LoadedIdentity = identity;
  HoldLoaded(SaveImage::FromBytes({bytes.data(), static_cast<size_t>(size)}));
  return ReadOutcome::Read;
}

void TGameStore::HoldLoaded(const SaveImage& image) {
  Pristine = Image = image;
  Loaded = true;
  Modified = false;
}

ReplaceOptions TGameStore::ExpectingLoaded() const {
  ReplaceOptions options;
  options.largest = ImageSize;
  options.check = true;
  options.expected = LoadedIdentity;
  options.expectedBytes = Pristine.Data();
  options.expectedSize = Pristine.Size();
  return options;
}

// The game goes back to the file it was loaded from, wherever PATH has gone since, and only
// over the file as it was loaded or last saved: when another program has written it since, or
// it has gone, the user decides, and a YES keeps what is on disk now as the backup.
bool TGameStore::SaveGame() {
  ReplaceOptions options = ExpectingLoaded();
  for (;;) {
    std::string reason;
    switch (WriteGame(options, reason)) {
    case WriteOutcome::Written:
      if (P->LastSave().backupMissed) ShowNotice("Saved", "No backup was kept", 2000);
      return true;
    case WriteOutcome::Failed: ShowNotice("Save failed", reason, 0); return false;
    case WriteOutcome::Changed: break;
    }
    const SaveResult& r = P->LastSave();
    if (!AskQuestion(r.found.present ? "Changed on disk." : "File is gone.", "Save anyway?"))
      return false;
    // What the user saw is what may be written over; should it change again, we ask again.
    options.expected = r.found;
    options.expectedBytes = nullptr;
    options.freshBackup = true;
  }
}

TGameStore::WriteOutcome TGameStore::WriteGame(const ReplaceOptions& options, std::string& reason) {
  P->SetIOCheck(false);
  const int result = P->ReplaceFile(LoadedPath, Image.Data(), Image.Size(), options);
  // With the check off a failure is also kept for IOResult, which must be cleared.
  const int kept = P->IOResult();
  P->SetIOCheck(true);
  const SaveResult& r = P->LastSave();
  if (r.trouble == SaveTrouble::Changed) return WriteOutcome::Changed;
  if (result != 0 || kept != 0) {
    reason = SaveFailureReason(*P);
    return WriteOutcome::Failed;
  }
  LoadedIdentity = r.written;
  Pristine = Image;
  Modified = false;
  return WriteOutcome::Written;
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
      AwaitPass(*P);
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
