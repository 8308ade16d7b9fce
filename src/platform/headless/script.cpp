/*
 * Builds the list of steps that a headless run replays, either by chained calls or from text. Each
 * builder method appends to the list and returns the script; Together instead changes the step
 * added last. ParseScript reads a line at a time and calls those same methods, so both forms give
 * equal steps. Timing lives in each step's gap and afterIdle, which keep their defaults unless a
 * method sets them.
 */
#include "script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Plausible PC scan codes for the keys a script types; the program reads only the character.
uint8_t ScanOf(uint8_t c) {
  // Codes run on by one along each row, so a key's code is the row's first plus its index: 's' is
  // at index 1 of the third row, 30 + 1 = 31.
  static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
  static const uint8_t firsts[] = {2, 16, 30, 44};
  switch (c) {
  case 27: return 1;
  case 8: return 14;
  case 9: return 15;
  case 13: return 28;
  case ' ': return 57;
  case '\\': return 43;
  }
  // Capitals share the code of their small letter. The unsigned argument matters: std::tolower is
  // undefined for negative values other than EOF.
  uint8_t lower = static_cast<uint8_t>(std::tolower(c));
  for (int r = 0; r < 4; ++r)
    for (int i = 0; rows[r][i]; ++i)
      if (static_cast<uint8_t>(rows[r][i]) == lower) return static_cast<uint8_t>(firsts[r] + i);
  // Characters outside the rows, such as '!', get scan code 0 but still reach the program as
  // characters.
  return 0;
}

ScriptStep Step(ScriptStep::Kind kind) {
  ScriptStep s;
  s.kind = kind;
  return s;
}

} // namespace

Script& Script::Click(int x, int y, int buttons) {
  ScriptStep s = Step(ScriptStep::Kind::Press);
  s.x = x;
  s.y = y;
  s.buttons = buttons;
  steps.push_back(s);
  return *this;
}

// Two presses two timer ticks apart: well inside the double-click interval.
Script& Script::DoubleClick(int x, int y, int buttons) {
  Click(x, y, buttons);
  Click(x, y, buttons);
  steps.back().gap = 110;
  // Lets the second press arrive while the first is still unread; the first press keeps the
  // default gap and idling.
  steps.back().afterIdle = false;
  return *this;
}

Script& Script::Key(uint8_t character) {
  ScriptStep s = Step(ScriptStep::Kind::Key);
  s.character = character;
  s.scan = ScanOf(character);
  steps.push_back(s);
  return *this;
}

Script& Script::Keys(std::string_view text) {
  // One step per byte, each with the default gap, so "abc" takes at least 1000 ms from its first
  // key to its last.
  for (char c : text) Key(static_cast<uint8_t>(c));
  return *this;
}

Script& Script::Extended(uint8_t scan) {
  ScriptStep s = Step(ScriptStep::Kind::Key);
  s.character = 0;
  s.scan = scan;
  steps.push_back(s);
  return *this;
}

Script& Script::Wheel(int notches) {
  ScriptStep s = Step(ScriptStep::Kind::Wheel);
  s.notches = notches;
  steps.push_back(s);
  return *this;
}

Script& Script::Idle(int ms) {
  ScriptStep s = Step(ScriptStep::Kind::Idle);
  // The gap is the whole effect, since delivery does nothing. The next step adds its own:
  // Idle(200) and then Click puts the press at least 700 ms after the step before the idle.
  s.gap = ms;
  s.afterIdle = false;
  steps.push_back(s);
  return *this;
}

Script& Script::Shot(std::string path, bool withPointer) {
  ScriptStep s = Step(ScriptStep::Kind::Shot);
  s.path = std::move(path);
  s.withPointer = withPointer;
  steps.push_back(s);
  return *this;
}

Script& Script::Check(std::function<void()> check) {
  ScriptStep s = Step(ScriptStep::Kind::Check);
  s.check = std::move(check);
  steps.push_back(s);
  return *this;
}

Script& Script::Close() {
  steps.push_back(Step(ScriptStep::Kind::Close));
  return *this;
}

Script& Script::Signal(int number) {
  ScriptStep s = Step(ScriptStep::Kind::Signal);
  s.signal = number;
  steps.push_back(s);
  return *this;
}

Script& Script::Together() {
  // Touches the last step alone: after Keys("ab") only the 'b' is joined to the key before it. On
  // an empty script nothing happens.
  if (!steps.empty()) {
    steps.back().gap = 0;
    steps.back().afterIdle = false;
  }
  return *this;
}

namespace {

bool ParseNumber(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  // Trailing characters, as in "12x", are refused. The range test also catches overflow, because
  // strtol then returns its largest or smallest long, and it makes the cast to int lossless. On
  // failure `value` is left as it was.
  if (*end != '\0' || v < -100000 || v > 100000) return false;
  value = static_cast<int>(v);
  return true;
}

bool NamedScan(const std::string& name, uint8_t& scan) {
  static const struct {
    const char* name;
    uint8_t scan;
  } names[] = {{"up", 72},  {"down", 80}, {"left", 75}, {"right", 77}, {"home", 71},
               {"end", 79}, {"pgup", 73}, {"pgdn", 81}, {"ins", 82},   {"del", 83}};
  for (const auto& n : names)
    if (name == n.name) {
      scan = n.scan;
      return true;
    }
  if (name.size() >= 2 && (name[0] == 'f' || name[0] == 'F')) {
    int f = 0;
    if (ParseNumber(name.substr(1), f) && f >= 1 && f <= 10) {
      // F1 to F10 have consecutive codes, 59 to 68; F5 gives 58 + 5 = 63.
      scan = static_cast<uint8_t>(58 + f);
      return true;
    }
  }
  return false;
}

} // namespace

// Appends to `script` as it goes and stops at the first bad line, so after a failure the steps of
// the earlier lines are still there. `error` is written only on failure.
bool ParseScript(std::string_view text, Script& script, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cut before the words are split, so a '#' ends the line even inside the words of a text step.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string verb;
    // Blank and comment lines are skipped after counting, which keeps the line numbers in errors
    // true to the text.
    if (!(in >> verb)) continue;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    int x = 0, y = 0;
    uint8_t scan = 0;
    if (verb == "click" || verb == "dclick") {
      if (args.size() < 2 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y))
        return fail("expected X Y");
      int buttons = 1;
      if (args.size() > 2) {
        if (args[2] == "right")
          buttons = 2;
        else if (args[2] == "both")
          buttons = 3;
        else if (args[2] != "left")
          return fail("buttons are left, right or both");
      }
      if (verb == "click")
        script.Click(x, y, buttons);
      else
        script.DoubleClick(x, y, buttons);
    } else if (verb == "key") {
      // The size is in bytes, so a character that takes several bytes in UTF-8 is refused.
      if (args.size() != 1 || args[0].size() != 1) return fail("expected one character");
      script.Key(static_cast<uint8_t>(args[0][0]));
    } else if (verb == "text") {
      std::string rest;
      // Words are joined by single spaces, so a longer run of blanks between them is typed as one
      // space.
      for (size_t i = 0; i < args.size(); ++i) rest += (i ? " " : "") + args[i];
      script.Keys(rest);
    } else if (verb == "ext") {
      int code = 0;
      if (args.size() != 1) return fail("expected a scan code or key name");
      // Names are tried before numbers; "ext up" and "ext 72" give the same step.
      if (NamedScan(args[0], scan))
        script.Extended(scan);
      else if (ParseNumber(args[0], code) && code > 0 && code < 256)
        script.Extended(static_cast<uint8_t>(code));
      else
        return fail("unknown extended key");
    } else if (NamedScan(verb, scan)) {
      // Key names also work as verbs of their own, so "f5" equals "ext f5".
      script.Extended(scan);
    } else if (verb == "esc") {
      script.Key(27);
    } else if (verb == "enter") {
      script.Key(13);
    } else if (verb == "backspace") {
      script.Key(8);
    } else if (verb == "tab") {
      script.Key(9);
    } else if (verb == "wheel") {
      int notches = 1;
      if (args.empty() || args.size() > 2 || (args[0] != "up" && args[0] != "down") ||
          (args.size() == 2 && (!ParseNumber(args[1], notches) || notches < 1)))
        return fail("expected up or down and a number of notches");
      // The count is given as a positive number and the direction sets the sign: "wheel down 3"
      // becomes -3.
      script.Wheel(args[0] == "up" ? notches : -notches);
    } else if (verb == "idle") {
      if (args.size() != 1 || !ParseNumber(args[0], x) || x < 0) return fail("expected MS");
      script.Idle(x);
    } else if (verb == "shot") {
      if (args.empty() || args.size() > 2) return fail("expected FILE [pointer]");
      script.Shot(args[0], args.size() == 2 && args[1] == "pointer");
    } else if (verb == "close") {
      script.Close();
    } else if (verb == "signal") {
      if (args.size() != 1 || !ParseNumber(args[0], x) || x < 1 || x > 64)
        return fail("expected a signal number");
      script.Signal(x);
    } else if (verb == "together") {
      script.Together();
    } else {
      return fail("unknown step");
    }
  }
  return true;
}
