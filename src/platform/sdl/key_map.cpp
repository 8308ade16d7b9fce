#include "key_map.h"

#include "../graphics/cp437.h"
#include "../keyboard.h"

namespace {

constexpr uint8_t ScanEsc = 1, ScanBackspace = 14, ScanTab = 15, ScanEnter = 28;

// The keypad as the BIOS numbers it; the cursor meaning uses the same scan codes.
uint8_t KeypadScan(SDL_Scancode code) {
  switch (code) {
  case SDL_SCANCODE_KP_7: return Scan::Home;
  case SDL_SCANCODE_KP_8: return Scan::Up;
  case SDL_SCANCODE_KP_9: return Scan::PgUp;
  case SDL_SCANCODE_KP_4: return Scan::Left;
  case SDL_SCANCODE_KP_5: return 76;
  case SDL_SCANCODE_KP_6: return Scan::Right;
  case SDL_SCANCODE_KP_1: return Scan::End;
  case SDL_SCANCODE_KP_2: return Scan::Down;
  case SDL_SCANCODE_KP_3: return Scan::PgDn;
  case SDL_SCANCODE_KP_0: return Scan::Ins;
  case SDL_SCANCODE_KP_PERIOD: return Scan::Del;
  default: return 0;
  }
}

// The grey keys and the function keys: character 0 and their scan code.
uint8_t ExtendedScan(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return Scan::F1 + (code - SDL_SCANCODE_F1);
  switch (code) {
  case SDL_SCANCODE_HOME: return Scan::Home;
  case SDL_SCANCODE_UP: return Scan::Up;
  case SDL_SCANCODE_PAGEUP: return Scan::PgUp;
  case SDL_SCANCODE_LEFT: return Scan::Left;
  case SDL_SCANCODE_RIGHT: return Scan::Right;
  case SDL_SCANCODE_END: return Scan::End;
  case SDL_SCANCODE_DOWN: return Scan::Down;
  case SDL_SCANCODE_PAGEDOWN: return Scan::PgDn;
  case SDL_SCANCODE_INSERT: return Scan::Ins;
  case SDL_SCANCODE_DELETE: return Scan::Del;
  default: return 0;
  }
}

// One UTF-8 sequence from `s`; advances it. Malformed bytes give U+FFFD.
uint32_t NextCodePoint(const char*& s) {
  auto byte = [&s](int i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(0);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0) {
    ++s;
    return 0xFFFD;
  }
  uint32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      s += i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  s += length;
  return cp;
}

// Left Alt blocks text (Alt+letter sends some); right Alt is AltGr on most layouts, whose
// characters are wanted, even where it comes as Ctrl+Alt. Ctrl+letter comes from the key-down,
// so its text would double it.
bool BlocksText(uint16_t mod) {
  if (mod & KMOD_LALT) return true;
  return (mod & KMOD_CTRL) && !(mod & KMOD_RALT);
}

} // namespace

uint8_t UsScanCode(uint8_t c) {
  // Each row of the US keyboard, unshifted and shifted, from its first scan code.
  struct Row {
    uint8_t first;
    const char* plain;
    const char* shifted;
  };
  static constexpr Row rows[] = {
      {2, "1234567890-=", "!@#$%^&*()_+"},
      {16, "qwertyuiop[]", "QWERTYUIOP{}"},
      {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  if (c == ' ') return 57;
  for (const Row& row : rows)
    for (int i = 0; row.plain[i] != 0; ++i)
      if (row.plain[i] == c || row.shifted[i] == c) return static_cast<uint8_t>(row.first + i);
  return 0;
}

void KeyTranslator::Feed(const SDL_Event& event, InputSink& sink) {
  switch (event.type) {
  case SDL_KEYDOWN:
    Flush(sink);
    KeyDown(event.key, sink);
    break;
  case SDL_KEYUP: textBlocked_ = BlocksText(event.key.keysym.mod); break;
  case SDL_TEXTINPUT: Text(event.text.text, sink); break;
  default: Flush(sink); break;
  }
}

void KeyTranslator::Flush(InputSink& sink) {
  if (heldKeypad_ == 0) return;
  uint8_t scan = heldKeypad_;
  heldKeypad_ = 0;
  if (scan != 76) sink.KeyStroke(0, scan); // keypad 5 has no cursor meaning
}

void KeyTranslator::KeyDown(const SDL_KeyboardEvent& key, InputSink& sink) {
  const SDL_Scancode code = key.keysym.scancode;
  const uint16_t mod = key.keysym.mod;
  textBlocked_ = BlocksText(mod);
  if (uint8_t pad = KeypadScan(code)) {
    heldKeypad_ = pad;
    return;
  }
  if (uint8_t ext = ExtendedScan(code)) {
    sink.KeyStroke(0, ext);
    return;
  }
  switch (code) {
  case SDL_SCANCODE_ESCAPE: sink.KeyStroke(27, ScanEsc); return;
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER: sink.KeyStroke(13, ScanEnter); return;
  case SDL_SCANCODE_BACKSPACE: sink.KeyStroke(8, ScanBackspace); return;
  case SDL_SCANCODE_TAB:
    if (mod & KMOD_SHIFT)
      sink.KeyStroke(0, ScanTab); // Shift+Tab is an extended key
    else
      sink.KeyStroke(9, ScanTab);
    return;
  default: break;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
      uint8_t letter = static_cast<uint8_t>('a' + (sym - SDLK_a));
      sink.KeyStroke(static_cast<uint8_t>(letter - 'a' + 1), UsScanCode(letter));
    }
  }
}

void KeyTranslator::Text(const char* utf8, InputSink& sink) {
  uint8_t pad = heldKeypad_;
  heldKeypad_ = 0;
  if (textBlocked_) return; // Alt or Ctrl with a keypad key: nothing, as with a letter
  bool first = true;
  while (*utf8 != 0) {
    int c = Cp437Byte(NextCodePoint(utf8));
    if (c < 0) continue;
    uint8_t ch = static_cast<uint8_t>(c);
    // The keypad digit keeps the keypad's scan code, as the BIOS gives it.
    uint8_t scan = (first && pad != 0) ? pad : UsScanCode(ch);
    sink.KeyStroke(ch, scan);
    first = false;
  }
}
