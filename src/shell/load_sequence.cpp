#include <algorithm>
#include <cerrno>

#include "platform/files/short_reasons.h"
#include "program.h"
#include "store/save_report.h"
#include "widgets/waits.h"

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
  const std::optional<TGameStore::ReadOutcome> outcome = Store.LoadSelected();
  LoadProblem = outcome ? LoadProblemOf(*outcome, P.LastSystemError()) : std::string();
  P.SetColor(14);
  WaitPanel.Erase();
  if (Store.IsLoaded()) ShowCaptain(32, 228);
  P.ShowMouse();
  if (!LoadProblem.empty()) {
    ShowNotice("Load failed", LoadProblem, 0);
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
// The characters a line of the save question holds.
constexpr size_t QuestionWidth = 17;

bool TProgram::SaveGame() {
  ReplaceOptions options = Store.ExpectingLoaded();
  for (;;) {
    const SaveResult r = Store.WriteGame(options);
    const SaveReport report = ReportSave(r);
    for (const std::string& note : report.notes) P.host.ErrorLine(note);
    if (!report.failure.empty()) P.host.ErrorLine(report.failure);
    switch (report.kind) {
    case SaveReport::Kind::Saved:
      if (!report.heading.empty()) ShowNotice(report.heading, report.reason, 2000);
      return true;
    case SaveReport::Kind::Failed:
    case SaveReport::Kind::Damaged: ShowNotice(report.heading, report.reason, 0); return false;
    case SaveReport::Kind::Changed: break;
    }
    // Through a link, the question names the file it would write, and says when that lies
    // outside the game directory.
    const char* status = r.found.present ? "Changed on disk." : "File is gone.";
    const bool asked = r.viaLink
                           ? AskQuestion(status, ShortPath(r.path, QuestionWidth),
                                         r.outsideDirectory ? "Save outside dir?" : "Save anyway?")
                           : AskQuestion(status, "Save anyway?");
    if (!asked) return false;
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
