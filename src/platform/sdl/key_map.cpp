#include "key_map.h"

#include "../graphics/cp437.h"
#include "../input/pc_keys.h"
#include "../keyboard.h"

namespace {

// The keypad as the BIOS numbers it; the cursor meaning uses the same scan codes.
uint8_t KeypadScan(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return PcKeys::KeypadScan(static_cast<char>('1' + (code - SDL_SCANCODE_KP_1)));
  if (code == SDL_SCANCODE_KP_0) return PcKeys::KeypadScan('0');
  if (code == SDL_SCANCODE_KP_PERIOD) return PcKeys::KeypadDecimal;
  return 0;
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

// Left Alt blocks text (Alt+letter sends some); right Alt is AltGr on most layouts, whose
// characters are wanted, even where it comes as Ctrl+Alt. Ctrl+letter comes from the key-down,
// so its text would double it.
bool BlocksText(uint16_t mod) {
  if (mod & KMOD_LALT) return true;
  return (mod & KMOD_CTRL) && !(mod & KMOD_RALT);
}

} // namespace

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
  if (scan != PcKeys::Keypad5) sink.KeyStroke(0, scan); // keypad 5 has no cursor meaning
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
  case SDL_SCANCODE_ESCAPE: sink.KeyStroke(27, PcKeys::Esc); return;
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER: sink.KeyStroke(13, PcKeys::Enter); return;
  case SDL_SCANCODE_BACKSPACE: sink.KeyStroke(8, PcKeys::Backspace); return;
  case SDL_SCANCODE_TAB:
    if (mod & KMOD_SHIFT)
      sink.KeyStroke(0, PcKeys::Tab); // Shift+Tab is an extended key
    else
      sink.KeyStroke(9, PcKeys::Tab);
    return;
  default: break;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    SDL_Keycode sym = key.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
      uint8_t letter = static_cast<uint8_t>('a' + (sym - SDLK_a));
      sink.KeyStroke(static_cast<uint8_t>(letter - 'a' + 1), PcKeys::UsScanCode(letter));
    }
  }
}

void KeyTranslator::Text(const char* utf8, InputSink& sink) {
  uint8_t pad = heldKeypad_;
  heldKeypad_ = 0;
  if (textBlocked_) return; // Alt or Ctrl with a keypad key: nothing, as with a letter
  bool first = true;
  for (std::string_view text = utf8; !text.empty();) {
    int32_t cp = TakeCodePoint(text);
    int c = cp < 0 ? -1 : Cp437Byte(static_cast<uint32_t>(cp));
    if (c < 0) continue;
    uint8_t ch = static_cast<uint8_t>(c);
    // The keypad digit keeps the keypad's scan code, as the BIOS gives it.
    uint8_t scan = (first && pad != 0) ? pad : PcKeys::UsScanCode(ch);
    sink.KeyStroke(ch, scan);
    first = false;
  }
}
