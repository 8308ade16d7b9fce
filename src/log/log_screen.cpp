/*
 * Shows the captain's log page by page and runs its input loop. A button press or a key becomes a
 * LogAction, PageLog decides whether it runs and which first entry it asks for, and DrawLogPage
 * clamps that wish and stores the result in `first`, the one position kept between passes. The
 * wheel goes through the same PageLog and clamp, but touches no button.
 */
#include "log_screen.h"

#include <algorithm>

#include "game/log_entries.h"
#include "game/name_tables.h"
#include "widgets/game_colours.h"
#include "widgets/waits.h"

namespace {

constexpr int PageSize = 50, ColumnSize = 25;
constexpr uint8_t Blue = 1, Grey = 7, White = 15;

// Extended keys are settled in their own switch, because a scan code can equal the code of a
// character. The digits stand for the keys they share on the numeric keypad, and 27 is Esc.
LogAction KeyAction(bool extended, uint8_t key) {
  if (extended) {
    switch (key) {
    case Scan::Home: return LogAction::Home;
    case Scan::End: return LogAction::End;
    case Scan::PgUp: return LogAction::PageUp;
    case Scan::PgDn: return LogAction::PageDown;
    case Scan::F10: return LogAction::Leave;
    default: return LogAction::None;
    }
  }
  switch (UpCase(key)) {
  case '7': return LogAction::Home;
  case '1': return LogAction::End;
  case '9': return LogAction::PageUp;
  case '3': return LogAction::PageDown;
  case 'X':
  case 27: return LogAction::Leave;
  default: return LogAction::None;
  }
}

} // namespace

int32_t ClampLogFirst(int32_t first, int count) {
  // The upper bound goes first so that 1 wins in a short log: 120 entries allow at most 71, while
  // 30 entries give -19, which the next line raises to 1.
  if (count - (PageSize - 1) < first) first = count - (PageSize - 1);
  return first < 1 ? 1 : first;
}

void DrawLogPage(Platform& p, const TGameStore& store, int32_t& first) {
  const int count = ShownLogCount(store.Image);
  first = ClampLogFirst(first, count);
  // An empty log gives 0, so the loop below draws nothing. From 50 entries on, the clamp above
  // keeps `last` within the log.
  const int32_t last = count < PageSize ? count : first + PageSize - 1;

  p.HideMouse();
  // ClearViewPort wipes only the current viewport, so the text area is set for it first; the full
  // screen follows, and the positions below count from its corner.
  p.SetViewPort(8, 8, 639, 404, ClipOn);
  p.ClearViewPort();
  p.SetViewPort(0, 0, 639, 479, ClipOn);
  p.SetColor(Blue);
  // Paints over the years of the page shown before.
  for (int y = 436; y <= 444; ++y) p.Line(31, y, 118, y);
  // An empty log has no years to show; its heading stays blue.
  if (count > 0) {
    const uint8_t era = store.Era();
    p.SetColor(White);
    p.OutTextXY(31, 440,
                NumberText(LogYear(era, ReadLogEntry(store.Image, first).Day)) + " - " +
                    NumberText(LogYear(era, ReadLogEntry(store.Image, last).Day)));
  }
  for (int32_t i = first; i <= last; ++i) {
    const int k = static_cast<int>(i - first);
    // The first 25 entries go left, the rest right: k = 30 lands at x 328, y 92.
    const int x = k < ColumnSize ? 8 : 328, y = 16 * (k % ColumnSize) + 12;
    const LogEntry entry = ReadLogEntry(store.Image, i);
    p.SetColor(Grey);
    p.OutTextXY(x, y, LogDateText(entry.Day));
    const std::string sentence = LogSentence(store.Image, entry.Event, entry.Param);
    if (!sentence.empty()) {
      p.SetColor(LogSentenceColor(entry.Event));
      p.OutTextXY(x + 64, y, sentence);
    }
  }
  p.ShowMouse();
}

// With 100 entries this is 207, which DrawLogPage brings back to 51; with 300 it is 251.
int32_t LogEndFirst(int count) { return std::max(207, count - (PageSize - 1)); }

LogPaging PageLog(LogAction action, int32_t first, int count) {
  const int32_t end = LogEndFirst(count);
  switch (action) {
  case LogAction::Home: return first > 1 ? LogPaging{true, 1} : LogPaging{false, first};
  case LogAction::End: return first < end ? LogPaging{true, end} : LogPaging{false, first};
  case LogAction::PageUp:
    // The wish may lie outside the log: from 20 it is -30, which the clamp turns into 1.
    return first > 1 ? LogPaging{true, first - PageSize} : LogPaging{false, first};
  case LogAction::PageDown:
    return first < end ? LogPaging{true, first + PageSize} : LogPaging{false, first};
  case LogAction::Leave: return {true, first};
  case LogAction::None: break;
  }
  return {false, first};
}

int32_t WheelLogFirst(int32_t first, int notches, int count) {
  // Zero notches choose PageDown here, but the loop then makes no turn.
  const LogAction way = notches > 0 ? LogAction::PageUp : LogAction::PageDown;
  for (int n = notches > 0 ? notches : -notches; n > 0; --n) {
    const LogPaging paging = PageLog(way, first, count);
    const int32_t next = ClampLogFirst(paging.First, count);
    // In a short log PageLog still runs on the last page, so an unchanged position must end the
    // loop too: with 100 entries, 51 asks for 101 and is clamped back to 51.
    if (!paging.Runs || next == first) break;
    first = next;
  }
  return first;
}

void LogScreen(Platform& p, TGameStore& store, ScreenInput& input, const LogButtons& buttons) {
  int32_t first = 1;
  DrawLogPage(p, store, first);
  p.HideMouse();
  for (TButton* b : {&buttons.Home, &buttons.End, &buttons.PgUp, &buttons.PgDn, &buttons.Exit})
    b->Draw();
  p.ShowMouse();
  // Serves both directions: a press position is looked up for its action, and an action for its
  // button, so that a key presses the button on the screen as well.
  const ButtonAction<LogAction> pressed[] = {{buttons.Home, LogAction::Home},
                                             {buttons.End, LogAction::End},
                                             {buttons.PgUp, LogAction::PageUp},
                                             {buttons.PgDn, LogAction::PageDown},
                                             {buttons.Exit, LogAction::Leave}};
  TEvent& event = input.MouseEvent;
  StartPasses(p);
  for (bool leaving = false; !leaving;) {
    const int wheel = AwaitPass(p);
    LogAction action = LogAction::None;
    p.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      // The event counts in cells of 8 pixels; adding 4 aims at the cell's middle, so cell (10, 5)
      // becomes (84, 44).
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      action = PressedAction(pressed, x, y, action);
    }
    // A key with an action replaces a mouse press of the same pass; any other key leaves it
    // standing.
    if (uint8_t key; ReadPassKey(p, input, key))
      if (const LogAction byKey = KeyAction(input.ExtendedKey, key); byKey != LogAction::None)
        action = byKey;
    // The wheel pages as PgUp and PgDn do, without their buttons' animation.
    if (const int32_t wheeled = WheelLogFirst(first, wheel, ShownLogCount(store.Image));
        wheeled != first) {
      first = wheeled;
      DrawLogPage(p, store, first);
    }
    if (action == LogAction::None) continue;
    p.HideMouse();
    // The wheel may have moved `first` in this pass, so the action counts from the page now on the
    // screen.
    const LogPaging paging = PageLog(action, first, ShownLogCount(store.Image));
    if (paging.Runs) {
      for (const ButtonAction<LogAction>& b : pressed)
        if (b.Chosen == action) b.Button.Press();
      if (action == LogAction::Leave) {
        leaving = true;
      } else {
        first = paging.First;
        DrawLogPage(p, store, first);
      }
    }
    p.ShowMouse();
  }
}
