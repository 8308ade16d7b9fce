#include "path_dialog.h"

#include <cerrno>
#include <climits>

#include "platform/files/short_reasons.h"
#include "program.h"

TextEntryRules PathRules() {
  TextEntryRules r;
  r.MinLen = 0;
  // Paths as long as the host takes, in the box of 60 characters.
  r.MaxLen = PATH_MAX - 1;
  r.Shown = 60;
  r.CaseMode = 2;
  r.DigitMode = 1;
  r.BoxColor = 7, r.EditColor = 0, r.ClearColor = 1, r.DoneColor = 14;
  r.Allowed.set(27);
  // Host paths hold any printable character, also at the start: "/", "~", ".", "-", a space.
  for (int c = 32; c < 127; ++c) r.AllowedFirst.set(static_cast<unsigned char>(c));
  return r;
}

namespace {

std::string DirectoryReason(int err) {
  switch (err) {
  case ENOENT: return "No such directory";
  case ENOTDIR: return "Not a directory";
  case 0: return "Cannot use this directory";
  default: return ShortReason(err, 60);
  }
}

} // namespace

bool TProgram::AskPath() {
  P.SetColor(14);
  P.HideMouse();
  std::string text = TextEntry(P, 136, 29, PathRules());
  P.ShowMouse();
  // Esc, and an empty entry, change nothing.
  if (text == "\033" || text.empty()) return false;
  if (Store.ChangePath(text)) return true;
  // Why, in red in the box, for about two seconds; then the caller shows the old path.
  int left, top, right, bottom;
  TextBounds(P, 136, 29, 60, left, top, right, bottom);
  P.HideMouse();
  P.SetColor(1);
  for (int y = top; y <= bottom; ++y) P.Line(left, y, right, y);
  P.SetColor(4);
  P.OutTextXY(136, 29, DirectoryReason(P.LastSystemError()));
  P.ShowMouse();
  P.Delay(2000);
  P.SetColor(14);
  return false;
}
