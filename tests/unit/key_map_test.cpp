/*
 * Feeds hand-made SDL events to a KeyTranslator and checks the pairs of character and scan code
 * that reach its sink. Each row of the table goes through Translate with a new translator, so no
 * held modifier or waiting key carries over to the next row. A keypad key is settled only by what
 * follows it, so the translator is flushed after the last event. Actual and expected strokes are
 * then compared as text.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/sdl/key_map.h"

namespace {

// A character of 0 marks an extended key, told apart by its scan code alone. The fields are ints
// so that they print as numbers.
struct Stroke {
  int character, scan;
  bool operator==(const Stroke&) const = default;
};

// Keeps the strokes in the order they arrive and ignores the other kinds of input, which a row may
// contain only to move the translator on.
struct RecordingSink : InputSink {
  std::vector<Stroke> strokes;
  void KeyStroke(uint8_t character, uint8_t scan) override { strokes.push_back({character, scan}); }
  void PointerMoved(int, int) override {}
  void ButtonPressed(int, int, int) override {}
  void WheelTurned(int) override {}
  void CloseRequested() override {}
  void SignalReceived(int) override {}
  bool InputPending() const override { return !strokes.empty(); }
};

SDL_Event Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  // Zeroing the event also clears its repeat field, so each key-down counts as a first press.
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
// The US-layout symbol: letters their own, every other key its scancode's.
SDL_Keycode Symbol(SDL_Scancode code) {
  // Letters run in the same order in both SDL enumerations, so SDL_SCANCODE_C gives SDLK_a + 2,
  // which is SDLK_c.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return SDLK_a + (code - SDL_SCANCODE_A);
  // The macro sets a marker bit, so the symbol of a digit or of Return made here is not the
  // character's code.
  return SDL_SCANCODE_TO_KEYCODE(code);
}
SDL_Event Down(SDL_Scancode code, Uint16 mod = 0) {
  return Key(SDL_KEYDOWN, code, Symbol(code), mod);
}
SDL_Event Up(SDL_Scancode code, Uint16 mod = 0) { return Key(SDL_KEYUP, code, Symbol(code), mod); }
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event starts zeroed and its last byte is never written, so the text stays terminated even
  // when it is cut.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
// An event that is neither a key nor text: it shows a waiting keypad key that no text is coming.
SDL_Event Motion() {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  return e;
}

std::vector<Stroke> Translate(const std::vector<SDL_Event>& events) {
  KeyTranslator keys;
  RecordingSink sink;
  for (const SDL_Event& e : events) keys.Feed(e, sink);
  // Without this a keypad key at the end of a row could still be waiting. The row without NumLock
  // ends in such a key and expects {0, 83} for it.
  keys.Flush(sink);
  return sink.strokes;
}

// {0, 75} and {'a', 30} read "(0,75)(97,30)", and no strokes give an empty string.
std::string Show(const std::vector<Stroke>& strokes) {
  std::string s;
  for (const Stroke& k : strokes)
    s += "(" + std::to_string(k.character) + "," + std::to_string(k.scan) + ")";
  return s;
}

} // namespace

// Keypad 8 gives {'8', 72} when its text follows and {0, 72} when none does, while keypad 5
// without text gives nothing. Other typed characters get the scan code of the US key that bears
// them, not of the key pressed: '@' typed with AltGr+Q has 3, the code of the 2 key. The é of the
// Latin-1 row has no such key, so its scan code is 0.
TEST(KeyMap, EventsBecomeTheStrokesReadKeySees) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Stroke> expected;
  } cases[] = {
      {"letter from its text", {Down(SDL_SCANCODE_A), Text("a"), Up(SDL_SCANCODE_A)}, {{'a', 30}}},
      {"shifted letter", {Down(SDL_SCANCODE_Z, KMOD_LSHIFT), Text("Z")}, {{'Z', 44}}},
      {"digit and space",
       {Down(SDL_SCANCODE_1), Text("1"), Down(SDL_SCANCODE_SPACE), Text(" ")},
       {{'1', 2}, {' ', 57}}},
      {"text of several characters", {Text("ab")}, {{'a', 30}, {'b', 48}}},
      {"Esc", {Down(SDL_SCANCODE_ESCAPE)}, {{27, 1}}},
      {"Enter", {Down(SDL_SCANCODE_RETURN)}, {{13, 28}}},
      {"keypad Enter", {Down(SDL_SCANCODE_KP_ENTER)}, {{13, 28}}},
      {"Backspace", {Down(SDL_SCANCODE_BACKSPACE)}, {{8, 14}}},
      {"Tab", {Down(SDL_SCANCODE_TAB)}, {{9, 15}}},
      {"Shift+Tab is extended", {Down(SDL_SCANCODE_TAB, KMOD_LSHIFT)}, {{0, 15}}},
      {"Ctrl+letter from the key-down, its text dropped",
       {Down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), Down(SDL_SCANCODE_B, KMOD_LCTRL), Text("b")},
       {{2, 48}}},
      {"Alt+letter gives nothing, typing resumes after Alt",
       {Down(SDL_SCANCODE_LALT, KMOD_LALT), Down(SDL_SCANCODE_Q, KMOD_LALT), Text("q"),
        Up(SDL_SCANCODE_Q, KMOD_LALT), Up(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_W), Text("w")},
       {{'w', 17}}},
      {"AltGr character kept", {Down(SDL_SCANCODE_Q, KMOD_RALT), Text("@")}, {{'@', 3}}},
      {"AltGr seen as Ctrl+Alt kept",
       {Down(SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT), Text("@")},
       {{'@', 3}}},
      {"F1 and F10", {Down(SDL_SCANCODE_F1), Down(SDL_SCANCODE_F10)}, {{0, 59}, {0, 68}}},
      {"F11 has no code", {Down(SDL_SCANCODE_F11)}, {}},
      {"grey cursor keys",
       {Down(SDL_SCANCODE_HOME), Down(SDL_SCANCODE_UP), Down(SDL_SCANCODE_PAGEUP),
        Down(SDL_SCANCODE_LEFT), Down(SDL_SCANCODE_RIGHT), Down(SDL_SCANCODE_END),
        Down(SDL_SCANCODE_DOWN), Down(SDL_SCANCODE_PAGEDOWN), Down(SDL_SCANCODE_INSERT),
        Down(SDL_SCANCODE_DELETE)},
       {{0, 71}, {0, 72}, {0, 73}, {0, 75}, {0, 77}, {0, 79}, {0, 80}, {0, 81}, {0, 82}, {0, 83}}},
      {"keypad with NumLock: digits",
       {Down(SDL_SCANCODE_KP_8), Text("8"), Up(SDL_SCANCODE_KP_8), Down(SDL_SCANCODE_KP_5),
        Text("5"), Down(SDL_SCANCODE_KP_PERIOD), Text(".")},
       {{'8', 72}, {'5', 76}, {'.', 83}}},
      {"keypad with NumLock, keys back to back",
       {Down(SDL_SCANCODE_KP_1), Text("1"), Down(SDL_SCANCODE_KP_2), Text("2")},
       {{'1', 79}, {'2', 80}}},
      {"keypad without NumLock: cursor codes, 5 gives nothing",
       {Down(SDL_SCANCODE_KP_7), Up(SDL_SCANCODE_KP_7), Down(SDL_SCANCODE_KP_8),
        Down(SDL_SCANCODE_KP_9), Down(SDL_SCANCODE_KP_4), Down(SDL_SCANCODE_KP_5),
        Down(SDL_SCANCODE_KP_6), Down(SDL_SCANCODE_KP_1), Down(SDL_SCANCODE_KP_2),
        Down(SDL_SCANCODE_KP_3), Down(SDL_SCANCODE_KP_0), Down(SDL_SCANCODE_KP_PERIOD)},
       {{0, 71}, {0, 72}, {0, 73}, {0, 75}, {0, 77}, {0, 79}, {0, 80}, {0, 81}, {0, 82}, {0, 83}}},
      {"keypad cursor key then a letter",
       {Down(SDL_SCANCODE_KP_4), Up(SDL_SCANCODE_KP_4), Down(SDL_SCANCODE_A), Text("a")},
       {{0, 75}, {'a', 30}}},
      {"keypad cursor key decided by the next event",
       {Down(SDL_SCANCODE_KP_6), Motion()},
       {{0, 77}}},
      {"keypad operator comes as text", {Down(SDL_SCANCODE_KP_DIVIDE), Text("/")}, {{'/', 53}}},
      {"Latin-1 text in code page 437", {Text("\xC3\xA9")}, {{130, 0}}},
      {"text outside code page 437 dropped", {Text("\xE2\x82\xAC")}, {}},
  };
  // Comparing the strings makes a failure print both whole lists, and EXPECT lets the remaining
  // rows run.
  for (const Case& c : cases) EXPECT_EQ(Show(Translate(c.events)), Show(c.expected)) << c.what;
}
