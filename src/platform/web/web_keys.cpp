#include "web_keys.h"

#include "../graphics/cp437.h"
#include "../input/pc_keys.h"
#include "../keyboard.h"

namespace {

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

// The keypad's operators, which type their characters with NumLock on or off.
constexpr Named KeypadOperators[] = {
    {"NumpadMultiply", 55}, {"NumpadSubtract", 74}, {"NumpadAdd", 78}, {"NumpadDivide", 53}};

uint8_t Find(const Named* table, size_t n, std::string_view name) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].name == name) return table[i].scan;
  return 0;
}
template <size_t N> uint8_t Find(const Named (&table)[N], std::string_view name) {
  return Find(table, N, name);
}

// The keypad key of a place ("Numpad7", "NumpadDecimal", "NumpadAdd"), or 0.
uint8_t KeypadPlace(std::string_view code) {
  constexpr std::string_view Pad = "Numpad";
  if (code.substr(0, Pad.size()) != Pad) return 0;
  std::string_view key = code.substr(Pad.size());
  if (key.size() == 1) return PcKeys::KeypadScan(key[0]);
  if (key == "Decimal") return PcKeys::KeypadDecimal;
  return Find(KeypadOperators, code);
}

// The one character `key` names, or -1 when it names a key ("Shift", "Dead") or is empty.
int32_t SingleCodePoint(std::string_view key) {
  int32_t c = TakeCodePoint(key);
  return key.empty() ? c : -1;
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
  return Stroke(static_cast<uint8_t>(byte), PcKeys::PlaceScan(k.code));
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
  if (uint8_t pad = KeypadPlace(k.code)) {
    int32_t c = SingleCodePoint(k.key);
    if (c > 32 && c < 127) return Stroke(static_cast<uint8_t>(c), pad);
    // NumLock off: the key's cursor meaning, which keypad 5 lacks.
    if (Find(Grey, k.key) != 0) return Stroke(0, pad);
    return {PageKeyAction::Swallow};
  }
  if (enter) return Stroke(13, PcKeys::Enter);
  if (uint8_t grey = Find(Grey, k.code)) return Stroke(0, grey);
  if (k.code.size() >= 2 && k.code.size() <= 3 && k.code[0] == 'F') {
    int n = 0;
    for (char c : k.code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -99;
    if (n >= 1 && n <= 10) return Stroke(0, static_cast<uint8_t>(Scan::F1 + n - 1));
    if (n > 10) return {}; // F11, F12 and beyond are the browser's
  }
  if (k.code == "Escape") return Stroke(27, PcKeys::Esc);
  if (k.code == "Backspace") return Stroke(8, PcKeys::Backspace);
  return Character(k);
}
