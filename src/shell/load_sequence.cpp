#include <algorithm>

#include "program.h"
#include "widgets/waits.h"

void TProgram::ClickSlot(int x, int y) {
  for (int n = 0; n < SlotCount; ++n) {
    if (!(32 < x && x < 500 && 296 + 16 * n < y && y < 304 + 16 * n && Store.SlotUsed(n))) continue;
    P.HideMouse();
    // A selected slot whose file has gone since is no longer drawn.
    if (Store.Selected > -1 && Store.SlotUsed(Store.Selected)) {
      P.SetColor(14);
      DrawSlotLine(Store.Selected);
    }
    Store.Selected = static_cast<int16_t>(n);
    P.SetColor(15);
    DrawSlotLine(n);
    if (Input.MouseEvent.Double) {
      P.ShowMouse();
      LoadSequence();
    }
    P.ShowMouse();
  }
}

void TProgram::LoadSequence() {
  if (Store.IsModified() && AskSaveChanges()) {
    // The game stays loaded and modified when its save failed; loading another would lose it.
    if (!SaveGame()) return;
    ListSlots(false);
  }
  P.HideMouse();
  CaptainPanel.ClearFace(8, 7);
  WaitPanel.Draw();
  Store.LoadSelected();
  P.SetColor(14);
  WaitPanel.Erase();
  if (Store.IsLoaded()) ShowCaptain(32, 228);
  P.ShowMouse();
  if (!Store.LoadProblem.empty()) {
    ShowNotice("Load failed", Store.LoadProblem, 0);
    // The list as the directory holds it now.
    P.HideMouse();
    SlotPanel.ClearFace(16, 15);
    P.ShowMouse();
    ListSlots(true);
  }
}

// The game goes back to the file it was loaded from, wherever PATH has gone since, and only
// over the file as it was loaded or last saved: when another program has written it since, or
// it has gone, the user decides, and a YES keeps what is on disk now as the backup.
bool TProgram::SaveGame() {
  using WriteOutcome = TGameStore::WriteOutcome;
  ReplaceOptions options = Store.ExpectingLoaded();
  for (;;) {
    std::string reason;
    switch (Store.WriteGame(options, reason)) {
    case WriteOutcome::Written:
      if (P.LastSave().backupMissed) ShowNotice("Saved", "No backup was kept", 2000);
      return true;
    case WriteOutcome::Failed: ShowNotice("Save failed", reason, 0); return false;
    case WriteOutcome::Changed: break;
    }
    const SaveResult& r = P.LastSave();
    if (!AskQuestion(r.found.present ? "Changed on disk." : "File is gone.", "Save anyway?"))
      return false;
    // What the user saw is what may be written over; should it change again, we ask again.
    options.expected = r.found;
    options.expectedBytes = nullptr;
    options.freshBackup = true;
  }
}

// Shown where "Please wait" appears, with the reason on the line below. The panel grows to
// the reason's width about the same centre, moved left as far as it must to stay on the
// screen with its frame.
void TProgram::ShowNotice(std::string_view heading, std::string_view reason, int32_t ms) {
  const TPanel& wait = WaitPanel;
  const int frame = 2 * wait.Bevel + wait.Gap;
  const int half = std::max((wait.X2 - wait.X1) / 2, 4 * static_cast<int>(reason.size()) + 12);
  const int cx = std::min((wait.X1 + wait.X2) / 2, P.GetMaxX() - frame - half);
  const int cy = (wait.Y1 + wait.Y2) / 2 + 1;
  TPanel message;
  message.Init(P, cx - half, wait.Y1, cx + half, wait.Y2 + 14, wait.Bevel, wait.Gap, "");
  message.SetColors(wait.FaceColor, wait.LightColor, wait.ShadowColor, wait.FillColor,
                    wait.CaptionColor, wait.BackColor);
  P.HideMouse();
  message.Draw();
  P.SetColor(wait.CaptionColor);
  TextSettingsType saved;
  P.GetTextSettings(saved);
  P.SetTextJustify(CenterText, CenterText);
  P.OutTextXY(cx, cy, heading);
  P.OutTextXY(cx, cy + 14, reason);
  P.SetTextJustify(saved.Horiz, saved.Vert);
  P.ShowMouse();
  if (ms > 0) {
    P.Delay(ms);
  } else {
    for (;;) {
      AwaitPass(P);
      P.GetMouseEvent(Input.MouseEvent);
      if (uint8_t key; Input.MouseEvent.What == evMouseDown || ReadPassKey(P, Input, key)) break;
    }
  }
  P.HideMouse();
  message.Erase();
  P.ShowMouse();
  message.Done();
}
