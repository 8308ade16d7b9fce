/*
 * Keeps the window title in step with the store by comparing it with the values last shown, and
 * tells the platform when unsaved changes appear or end.
 */
#include "window_title.h"

#include "platform/graphics/cp437.h"

std::string TWindowTitle::TitleOf(bool loaded, std::string_view captain, bool modified) {
  std::string title = "Quartermaster";
  if (loaded) {
    // Trailing spaces and NULs are cut; the explicit length 2 keeps the NUL in the set. A name of
    // nothing else adds no dash.
    size_t end = captain.find_last_not_of(std::string_view(" \0", 2));
    std::string name = Cp437ToUtf8(captain.substr(0, end == std::string_view::npos ? 0 : end + 1));
    if (!name.empty()) title += " \u2014 " + name;
  }
  if (modified) title += " *";
  return title;
}

// Runs before every wait: compares without allocating, builds the title only on a change.
void TWindowTitle::BeforeWait() {
  if (Store.IsLoaded() == Loaded && Store.IsModified() == Modified &&
      Store.CaptainName() == Captain)
    return;
  Loaded = Store.IsLoaded();
  if (Store.IsModified() != Modified) P.NoteChangesHeld(Store.IsModified());
  Modified = Store.IsModified();
  Captain = Store.CaptainName();
  P.SetWindowTitle(TitleOf(Loaded, Captain, Modified));
}
