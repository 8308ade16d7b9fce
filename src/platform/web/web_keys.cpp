#include "web_keys.h"

#include "../graphics/cp437.h"
#include "../keyboard.h"

namespace {

constexpr uint8_t ScanEsc = 1, ScanBackspace = 14, ScanEnter = 28, ScanSpace = 57;

struct Named {
  std::string_view name;
  uint8_t scan;
};

// The grey keys; the keypad's cursor meanings have the same names.
constexpr Named Grey[] = {
    {"Home", Scan::Home},      {"ArrowUp", Scan::Up},       {"PageUp", Scan::PgUp},
    {"ArrowLeft", Scan::Left}, {"ArrowRight", Scan::Right}, {"End", Scan::End},
    {"ArrowDown", Scan::Down}, {"PageDown", Scan::PgDn},    {"Insert", Scan::Ins},
    {"Delete", Scan::Del},
};

// The keypad as the BIOS numbers it.
constexpr Named Keypad[] = {
    {"Numpad7", 71},        {"Numpad8", 72},   {"Numpad9", 73},       {"Numpad4", 75},
    {"Numpad5", 76},        {"Numpad6", 77},   {"Numpad1", 79},       {"Numpad2", 80},
    {"Numpad3", 81},        {"Numpad0", 82},   {"NumpadDecimal", 83}, {"NumpadMultiply", 55},
    {"NumpadSubtract", 74}, {"NumpadAdd", 78}, {"NumpadDivide", 53},
};

uint8_t Find(const Named* table, size_t n, std::string_view name) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].name == name) return table[i].scan;
  return 0;
}
template <size_t N> uint8_t Find(const Named (&table)[N], std::string_view name) {
  return Find(table, N, name);
}

// The scan code of a key of the main block, by its place on the keyboard.
uint8_t MainBlockScan(std::string_view code) {
  // Each row of the keyboard from its first scan code, by the browser's names of its keys.
  struct Row {
    uint8_t first;
    std::string_view keys[13];
  };
  static constexpr Row rows[] = {
      {2,
       {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
        "Digit0", "Minus", "Equal"}},
      {16,
       {"KeyQ", "KeyW", "KeyE", "KeyR", "KeyT", "KeyY", "KeyU", "KeyI", "KeyO", "KeyP",
        "BracketLeft", "BracketRight"}},
      {30,
       {"KeyA", "KeyS", "KeyD", "KeyF", "KeyG", "KeyH", "KeyJ", "KeyK", "KeyL", "Semicolon",
        "Quote", "Backquote"}},
      {43,
       {"Backslash", "KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM", "Comma", "Period",
        "Slash"}},
  };
  if (code == "Space") return ScanSpace;
  if (code == "IntlBackslash") return 86;
  for (const Row& row : rows)
    for (int i = 0; i < 13 && !row.keys[i].empty(); ++i)
      if (row.keys[i] == code) return static_cast<uint8_t>(row.first + i);
  return 0;
}

// The one character `key` names, or -1 when it names a key ("Shift", "Dead") or is empty.
int32_t SingleCodePoint(std::string_view key) {
  if (key.empty()) return -1;
  auto byte = [&key](size_t i) { return static_cast<unsigned char>(key[i]); };
  unsigned char b = byte(0);
  size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || key.size() != length) return -1;
  int32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return cp;
}

PageKeyAction Stroke(uint8_t character, uint8_t scan) {
  return {PageKeyAction::Stroke, character, scan};
}

// A character typed under the layout, with the scan code of the key it is on.
PageKeyAction Character(const PageKey& k) {
  int32_t c = SingleCodePoint(k.key);
  if (c < 32 || c == 127) return {}; // a named key: Tab, Shift, Dead, CapsLock ...
  int byte = Cp437Byte(static_cast<uint32_t>(c));
  if (byte < 0) return {PageKeyAction::Swallow}; // a character the old screen cannot show
  return Stroke(static_cast<uint8_t>(byte), MainBlockScan(k.code));
}

} // namespace

PageKeyAction TranslatePageKey(const PageKey& k) {
  const bool enter = k.code == "Enter" || k.code == "NumpadEnter";
  if (k.meta) return {};
  if (enter && k.alt && !k.ctrl) return {PageKeyAction::FullScreen};
  if (k.ctrl || k.alt) {
    // AltGr comes as Ctrl+Alt on some systems; its characters are wanted.
    PageKeyAction typed = k.ctrl && k.alt ? Character(k) : PageKeyAction{};
    return typed.kind == PageKeyAction::Stroke ? typed : PageKeyAction{};
  }
  if (uint8_t pad = Find(Keypad, k.code)) {
    int32_t c = SingleCodePoint(k.key);
    if (c > 32 && c < 127) return Stroke(static_cast<uint8_t>(c), pad);
    // NumLock off: the key's cursor meaning, which keypad 5 lacks.
    if (Find(Grey, k.key) != 0) return Stroke(0, pad);
    return {PageKeyAction::Swallow};
  }
  if (enter) return Stroke(13, ScanEnter);
  if (uint8_t grey = Find(Grey, k.code)) return Stroke(0, grey);
  if (k.code.size() >= 2 && k.code.size() <= 3 && k.code[0] == 'F') {
    int n = 0;
    for (char c : k.code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -99;
    if (n >= 1 && n <= 10) return Stroke(0, static_cast<uint8_t>(Scan::F1 + n - 1));
    if (n > 10) return {}; // F11, F12 and beyond are the browser's
  }
  if (k.code == "Escape") return Stroke(27, ScanEsc);
  if (k.code == "Backspace") return Stroke(8, ScanBackspace);
  return Character(k);
}
