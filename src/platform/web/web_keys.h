#pragma once

#include <cstdint>
#include <string_view>

// A key-down of the page, as the browser reports it: the physical key (`code`, "KeyA",
// "Numpad7"), what it means under the layout, NumLock and Shift (`key`, "a", "Home"), and the
// modifiers held.
struct PageKey {
  std::string_view code, key;
  bool ctrl = false, alt = false, shift = false, meta = false;
};

// What the editor does with a key-down of the page.
struct PageKeyAction {
  enum Kind {
    Pass,       // not the editor's: the browser keeps its shortcut (Ctrl+R, F11, Tab ...)
    Stroke,     // one keystroke for the BIOS buffer; the page does nothing with the key
    FullScreen, // Alt+Enter: the picture switches to full screen and back
    Swallow,    // the editor's key, but it types nothing (keypad 5 without NumLock)
  };
  Kind kind = Pass;
  uint8_t character = 0, scan = 0; // Stroke: character 0 with the scan code of an extended key
};

// Keys as the BIOS gave them: characters from the layout with the physical key's scan code;
// the grey keys and F1..F10 as extended keys; the keypad as NumLock says, a digit keeping the
// keypad's scan code. Ctrl, Alt and Meta combinations stay the browser's, but Alt+Enter and
// AltGr's characters (which some systems send as Ctrl+Alt).
PageKeyAction TranslatePageKey(const PageKey& key);
