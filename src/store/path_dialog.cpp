#include "path_dialog.h"

#include "game_store.h"

TextEntryRules PathRules() {
  TextEntryRules r;
  r.MinLen = 0;
  r.MaxLen = 60;
  r.CaseMode = 2;
  r.DigitMode = 1;
  r.BoxColor = 7, r.EditColor = 0, r.ClearColor = 1, r.DoneColor = 14;
  for (unsigned char c : std::string_view("\033:\\_~")) r.Allowed.set(c);
  // The host's separator joins them; it may also begin the text, for a path from the root.
  r.Allowed.set(static_cast<unsigned char>(PathSeparator));
  r.AllowedFirst.set(static_cast<unsigned char>(PathSeparator));
  return r;
}

bool TGameStore::AskPath() {
  P->SetColor(14);
  P->HideMouse();
  std::string text = TextEntry(*P, 136, 29, PathRules()).substr(0, 60);
  P->ShowMouse();
  // Esc, and an empty entry, change nothing.
  if (text == "\033" || text.empty()) return false;
  P->SetIOCheck(false);
  P->ChDir(text);
  int result = P->IOResult();
  P->SetIOCheck(true);
  if (result != 0) return false;
  // A relative directory is kept as the directory it named, so that Path and the current
  // directory stay the same place.
  Path = text.front() == PathSeparator ? text : Path + text;
  if (Path.back() != PathSeparator) Path += PathSeparator;
  return true;
}
