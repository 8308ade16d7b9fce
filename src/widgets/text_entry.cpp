/*
 * Reads one line of text from the keyboard inside a box drawn on the screen. TextBounds derives
 * the box from the current justification, and TextEntry then loops: it shows the cursor, waits for
 * a key, wipes the cursor's cell and applies the key. At the end the box is cleared, the result
 * drawn in DoneColor and the caller's drawing colour restored.
 */
#include "text_entry.h"

#include <algorithm>

namespace {

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

void Bar(Platform& p, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y) p.Line(left, y, right, y);
}

// The last `cells` characters of `text` as they fit the box; "..." and the end once the text
// is longer than the box.
std::string Fitted(const std::string& text, size_t cells) {
  return text.size() <= cells ? text : "..." + text.substr(text.size() - (cells - 3));
}

} // namespace

// Counts 8 pixels to a character: centred on x = 100, 5 characters give a box from 80 to 120.
void TextBounds(Platform& p, int x, int y, int maxLen, int& left, int& top, int& right,
                int& bottom) {
  TextSettingsType t;
  p.GetTextSettings(t);
  switch (t.Horiz) {
  case CenterText: left = x - 4 * maxLen, right = x + 4 * maxLen; break;
  case RightText: left = x - 8 * maxLen, right = x + 1; break;
  default: left = x - 1, right = x + 8 * maxLen; break;
  }
  switch (t.Vert) {
  case CenterText: top = y - 5, bottom = y + 3; break;
  case TopText: top = y - 1, bottom = y + 8; break;
  default: top = y - 8, bottom = y + 1; break;
  }
}

std::string TextEntry(Platform& p, int x, int y, const TextEntryRules& r) {
  // Returns before anything is drawn; with MaxLen below MinLen, Enter could never end the loop.
  if ((r.CaseMode == 0 && r.DigitMode == 0 && r.Allowed.none() && r.AllowedFirst.none()) ||
      r.MaxLen < r.MinLen)
    return {};
  const int oldColor = p.GetColor();
  const int cells = r.Shown > 0 ? std::min(r.Shown, r.MaxLen) : r.MaxLen;
  int left, top, right, bottom;
  TextBounds(p, x, y, cells, left, top, right, bottom);
  p.SetColor(r.BoxColor);
  Bar(p, left, top, right, bottom);
  // A text longer than the box scrolls: its last characters, and the cursor in the last cell
  // until the text is full.
  const bool scrolls = cells < r.MaxLen;
  auto showEnd = [&](const std::string& text) {
    // With 8 cells and MaxLen 20, a text of 12 shows its last 7 characters and leaves a cell for
    // the cursor; at 20 it shows the last 8.
    const size_t shown = text.size() < static_cast<size_t>(r.MaxLen) ? cells - 1 : cells;
    p.SetColor(r.BoxColor);
    Bar(p, left, top, right, bottom);
    p.SetColor(r.EditColor);
    p.OutTextXY(x, y, text.substr(text.size() - std::min(shown, text.size())));
  };

  std::string text;
  int c = 0;
  // Enter ends the loop only once the text has MinLen characters; before that it is ignored.
  do {
    int len = static_cast<int>(text.size());
    const int cell = scrolls ? std::min(len, cells - 1) : len;
    if (len < r.MaxLen) {
      p.SetColor(r.EditColor);
      p.OutTextXY(left + 8 * cell, y, "_");
    }
    int key = p.ReadKey();
    // An extended key is the 0 and its scan code together; neither is typed.
    if (key == 0) {
      p.ReadKey();
      // The continue goes to the loop's test, where a c of 0 cannot pass for Enter.
      c = 0;
      continue;
    }
    if (len < r.MaxLen) {
      p.SetColor(r.BoxColor);
      Bar(p, left + 8 * cell, top, left + 8 * cell + 8, bottom);
    }
    if (key == 27 && r.Allowed[27]) {
      text.assign(1, 27);
      break;
    }
    if (key == 8 && len > 0) {
      --len;
      text.resize(len);
      // While the text reaches the cursor's last cell, a deletion shifts the visible part, so the
      // whole box is redrawn; a shorter text only loses its last cell.
      if (scrolls && len >= cells - 1) {
        showEnd(text);
      } else {
        p.SetColor(r.BoxColor);
        Bar(p, left + 8 * len + 1, top, left + 8 * len + 8, bottom);
      }
    }
    c = key;
    if (key >= 'a' && key <= 'z' && r.CaseMode == 2) c = key - 32;
    if (key >= 'A' && key <= 'Z' && r.CaseMode == 1) c = key + 32;
    // The case is converted before this test, so the sets are asked about the converted letter;
    // len already counts a deletion made above.
    bool accepted = (r.CaseMode != 0 && IsLetter(c)) || (IsDigit(c) && r.DigitMode == 1) ||
                    r.AllowedFirst[c] || (r.Allowed[c] && len > 0);
    if (len < r.MaxLen && accepted) {
      text += static_cast<char>(c);
      if (scrolls && static_cast<int>(text.size()) >= cells) {
        showEnd(text);
      } else {
        p.SetColor(r.EditColor);
        p.OutTextXY(x, y, text);
      }
    }
  } while (!(c == 13 && static_cast<int>(text.size()) >= r.MinLen));

  p.SetColor(r.ClearColor);
  Bar(p, left, top, right, bottom);
  // A cancelled entry leaves the box blank.
  if (text != "\033") {
    p.SetColor(r.DoneColor);
    p.OutTextXY(x, y, Fitted(text, cells));
  }
  p.SetColor(oldColor);
  return text;
}
