#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One scripted input or checkpoint of a headless run.
struct ScriptStep {
  enum class Kind { Press, Key, Wheel, Idle, Shot, Check, Close, Signal };
  Kind kind = Kind::Key;
  int x = 0, y = 0, buttons = 1;   // Press: pixel and buttons (1 left, 2 right, 3 both)
  uint8_t character = 0, scan = 0; // Key: character 0 means an extended key
  int notches = 0;                 // Wheel: positive away from the user (up), negative towards
  int gap = 500;                   // virtual ms after the previous step was delivered
  bool afterIdle = true;           // only once the program has read all earlier input
  std::string path;                // Shot: PNG file
  bool withPointer = false;        // Shot: draw the pointer
  std::function<void()> check;     // Check: runs at delivery, with the screen as it is
  int signal = 0;                  // Signal: its number, as a stop signal's handler reports it
};

// A list of steps, delivered in order while the program waits. A step comes `gap` virtual
// ms after the one before and, by default, only once the program has read all earlier input,
// as a user waits to see the effect of a click.
struct Script {
  std::vector<ScriptStep> steps;

  Script& Click(int x, int y, int buttons = 1);
  Script& DoubleClick(int x, int y, int buttons = 1);
  Script& Key(uint8_t character);
  Script& Keys(std::string_view text);
  Script& Extended(uint8_t scan);
  // One turn of the wheel by `notches` (positive away from the user, as up scrolls).
  Script& Wheel(int notches);
  Script& Idle(int ms);
  Script& Shot(std::string path, bool withPointer = false);
  Script& Check(std::function<void()> check);
  Script& Close();
  Script& Signal(int number);
  // The step just added comes in the same wait as the one before it (no gap, no idling).
  Script& Together();
};

// The replay tool's text form, one step a line ('#' starts a comment):
//   click X Y [left|right|both]    dclick X Y    key C    text WORDS...    ext SCAN|F1..F10|
//   up|down|left|right|home|end|pgup|pgdn|ins|del    esc    enter    backspace    tab
//   wheel up|down [NOTCHES]    idle MS    shot FILE [pointer]    close    signal N    together
bool ParseScript(std::string_view text, Script& script, std::string& error);
