/*
 * Draws the fixed parts of the captain's record and runs the loop that edits it. AlterScreen takes
 * a mouse event and a key in each pass; ClickRecord turns the pressed text cell into a field name,
 * lets that field's step function change the image, and redraws just the groups it reports.
 * Drawing works in pixels and the hit test in cells of 8 pixels, so the layout is held twice and
 * both must change together. The step size is a local of AlterScreen, handed down to each click.
 */
#include "alter_screen.h"

#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/record_rules.h"
#include "record_drawing.h"
#include "widgets/text_place.h"
#include "widgets/waits.h"

namespace {

constexpr uint8_t Grey = 7, Blue = 1, Red = 12, Yellow = 14, White = 15;
constexpr char LeftArrow[] = "\x11", RightArrow[] = "\x10";

void Arrows(Platform& p, int leftX, int rightX, int y) {
  p.OutTextXY(leftX, y, LeftArrow);
  p.OutTextXY(rightX, y, RightArrow);
}

// A heading in white, arrows in white at x 96 and 184 and labels in yellow at x 16, one row
// every 16 pixels from `firstRow`.
void LeftBox(Platform& p, const char* heading, int headingX, int headingY, int firstRow,
             std::initializer_list<std::string> labels) {
  p.SetColor(White);
  p.OutTextXY(headingX, headingY, heading);
  for (size_t i = 0; i < labels.size(); ++i)
    Arrows(p, 96, 184, firstRow + 16 * static_cast<int>(i));
  p.SetColor(Yellow);
  int y = firstRow;
  for (const std::string& label : labels) {
    p.OutTextXY(16, y, label);
    y += 16;
  }
}

// The wide lines come first and the style ends at normal width. That matters afterwards: DrawStep
// and the wipes in record_drawing.cpp fill areas with single lines, which would spill over their
// edges if the thick style were still set.
void Frame(Platform& p) {
  p.SetColor(Grey);
  p.SetLineStyle(SolidLn, 0, ThickWidth);
  static constexpr int thick[][4] = {
      {208, 0, 208, 479},   {0, 92, 208, 92},     {0, 244, 208, 244},   {0, 364, 208, 364},
      {208, 340, 639, 340}, {391, 236, 639, 236}, {392, 236, 392, 340}, {440, 340, 440, 479}};
  for (const auto& l : thick) p.Line(l[0], l[1], l[2], l[3]);
  p.SetLineStyle(SolidLn, 0, NormWidth);
  p.Line(208, 236, 392, 236);
}

} // namespace

void DrawStep(Platform& p, int step) {
  p.HideMouse();
  p.SetColor(Blue);
  // The old number has to go first: "1" after "100" covers just the middle of the three digits.
  for (int y = 360; y <= 366; ++y) p.Line(536, y, 558, y);
  const std::string text = NumberText(step);
  p.SetColor(Red);
  p.OutTextXY(Centred(548, text), 364, text);
  p.ShowMouse();
}

void DrawAlterScreen(Platform& p, TGameStore& s, const AlterButtons& buttons, int step) {
  p.HideMouse();
  // The same colour number as Blue, so the areas wiped before a value is drawn match the
  // background.
  p.SetBkColor(1);
  Frame(p);
  LeftBox(p, "PARTY", 84, 116, 140,
          {"Men:", "Cannon:", "Gold:", "Food:", "Goods:", TradeGoodLabel(s.Era())});
  LeftBox(p, "PERSONAL", 72, 268, 292, {"Gold:", "Land:", "Skill:", "Wounds:"});
  LeftBox(p, "TITLES", 80, 388, 412, {"Spanish:", "English:", "French:", "Dutch:"});

  p.SetColor(White);
  p.OutTextXY(404, 20, "SHIPS");
  // Slot i + 1 sits at y 44 + 24 * i, the same row DrawShips computes as 20 + 24 * slot. The first
  // pair of arrows is for the type, the second for the condition.
  for (int i = 0; i < Field::Slots; ++i) {
    Arrows(p, 288, 424, 44 + 24 * i);
    Arrows(p, 472, 608, 44 + 24 * i);
  }
  p.SetColor(Yellow);
  for (int i = 0; i < Field::Slots; ++i) p.OutTextXY(240, 44 + 24 * i, NumberText(i + 1));

  p.SetColor(White);
  p.OutTextXY(256, 260, "CARGO SPACE");
  p.SetColor(Yellow);
  p.OutTextXY(240, 284, "Total:");
  p.OutTextXY(240, 300, "In use:");
  p.OutTextXY(240, 316, "Empty:");

  p.SetColor(White);
  p.OutTextXY(488, 260, "MISSION");

  p.OutTextXY(292, 364, "POLITICS");
  p.SetColor(Yellow);
  const char* nations[] = {"Spanish:", "English:", "French:", "Dutch:"};
  const char* heads[] = {"Spa", "Eng", "Fre", "Dut"};
  for (int n = 0; n < 4; ++n) {
    p.OutTextXY(224, 412 + 16 * n, nations[n]);
    // Each heading starts one character left of its column of letters (304 against 312 for the
    // first), so the letter stands under the heading's middle character.
    p.OutTextXY(304 + 32 * n, 388, heads[n]);
  }

  // The values go on after the labels; the step number is no part of the record and is drawn
  // separately below.
  DrawRecord(p, s);
  for (TButton* b :
       {&buttons.Reset, &buttons.Exit, &buttons.Step1, &buttons.Step10, &buttons.Step100})
    b->Draw();
  DrawStep(p, step);
  p.ShowMouse();
}

namespace {

// The field that a press on cell (`col`, `row`) edits, and which way; empty for none.
std::string ClickedField(int col, int row, uint8_t buttons, Way& way) {
  static constexpr const char* nations[] = {"spain", "england", "france", "holland"};
  const bool left = col == 12, right = col == 23;
  way = left ? Way::Lower : Way::Raise;
  // Tested before the arrows, because column 12 lies inside the level's text too. There are no
  // arrows here, so the mouse button gives the direction: left alone lowers, anything else raises.
  if (row == 8 && col >= 7 && col <= 18) {
    way = buttons == mbLeftButton ? Way::Lower : Way::Raise;
    return "level";
  }
  if (left || right) {
    switch (row) {
    case 17: return "men";
    case 19: return "cannon";
    case 21: return "gold";
    case 23: return "food";
    case 25: return "goods";
    case 27: return "trade_good";
    case 36: return "personal_gold";
    case 38: return "land";
    case 40: return "skill";
    case 42: return "wounds";
    case 51:
    case 53:
    case 55:
    // Title rows are two cells apart: row 55 gives (55 - 51) / 2 = 2, france.
    case 57: return std::string("title.") + nations[(row - 51) / 2];
    default: return "";
    }
  }
  // Ship rows are three cells apart, from row 5 for ship 1 to row 26 for ship 8; row 11 gives ship
  // 3. Rows between them fail the remainder test.
  if (row >= 5 && row <= 26 && (row - 2) % 3 == 0) {
    const std::string ship = "ship." + std::to_string((row - 2) / 3);
    way = col == 36 || col == 59 ? Way::Lower : Way::Raise;
    if (col == 36 || col == 53) return ship + ".type";
    if (col == 59 || col == 76) return ship + ".condition";
    return "";
  }
  // The letters stand in columns 39, 43, 47 and 51. Row 53, column 51 gives a = 1 and b = 3,
  // "relation.england.holland". The diagonal names no field, just as DrawPolitics leaves it blank.
  if (row >= 51 && row <= 57 && row % 2 == 1 && col >= 39 && col <= 51 && (col - 39) % 4 == 0) {
    const int a = (row - 51) / 2, b = (col - 39) / 4;
    if (a != b) return std::string("relation.") + nations[a] + "." + nations[b];
  }
  return "";
}

} // namespace

void ClickRecord(Platform& p, TGameStore& s, int col, int row, int step, uint8_t buttons) {
  // Hidden here because DrawGroups, unlike DrawRecord, does not hide the mouse itself.
  p.HideMouse();
  s.Modified = true;
  Way way = Way::Raise;
  unsigned changed = Group::None;
  const std::string name = ClickedField(col, row, buttons, way);
  if (!name.empty()) {
    const std::vector<SaveField> fields = GroupFields(s.Image, FieldGroup::Record);
    // With no matching field, `changed` stays None and DrawGroups draws nothing.
    if (const SaveField* f = FindField(fields, name)) changed = f->Step(s.Image, *f, way, step);
  }
  DrawGroups(p, s, changed);
  p.ShowMouse();
}

void ResetImage(Platform& p, TGameStore& s) {
  s.RestorePristine();
  // Any group may differ from the restored image, so all are redrawn rather than a chosen few.
  DrawRecord(p, s);
}

void AlterScreen(Platform& p, TGameStore& s, ScreenInput& input, const AlterButtons& buttons) {
  enum Action { None, Step1, Step10, Step100, Reset };
  bool quit = false;
  int step = 1;
  DrawAlterScreen(p, s, buttons, step);
  // EXIT is no action of a pass: a press on it leaves whatever else the pass chose.
  const ButtonAction<Action> pressed[] = {{buttons.Step1, Step1},
                                          {buttons.Step10, Step10},
                                          {buttons.Step100, Step100},
                                          {buttons.Reset, Reset}};
  TEvent& event = input.MouseEvent;
  while (!quit) {
    AwaitPass(p);
    p.GetMouseEvent(event);
    Action action = None;
    if (event.What == evMouseDown) {
      // The middle of the pressed cell in pixels, since the buttons are tested in pixels: cell 12
      // becomes 100.
      const int x = 8 * event.Where.X + 4, y = 8 * event.Where.Y + 4;
      // Runs for every press, also one on a button, and uses the step as it was before this pass.
      ClickRecord(p, s, event.Where.X, event.Where.Y, step, event.Buttons);
      action = PressedAction(pressed, x, y, action);
      if (buttons.Exit.Contains(x, y)) quit = true;
    }
    // Read after the mouse, so a key that chooses an action replaces the one a button press chose
    // in the same pass.
    if (uint8_t key; ReadPassKey(p, input, key)) {
      if (input.ExtendedKey) {
        if (key == Scan::F10) quit = true;
      } else {
        switch (UpCase(key)) {
        case '1':
        case 'O': action = Step1; break;
        case '2':
        case 'T': action = Step10; break;
        case '3':
        case 'H': action = Step100; break;
        case 'R': action = Reset; break;
        case 'X':
        case 27: quit = true; break;
        }
      }
    }
    // Still carried out when `quit` was set in this pass; the loop condition is tested only
    // afterwards.
    switch (action) {
    case Step1:
    case Step10:
    case Step100: {
      TButton& button = action == Step1    ? buttons.Step1
                        : action == Step10 ? buttons.Step10
                                           : buttons.Step100;
      button.Press();
      step = action == Step1 ? 1 : action == Step10 ? 10 : 100;
      DrawStep(p, step);
      break;
    }
    case Reset:
      buttons.Reset.Press();
      ResetImage(p, s);
      break;
    case None: break;
    }
  }
  // Placed after the loop so that the button is shown pressed for every way out: mouse, X, Esc or
  // F10.
  buttons.Exit.Press();
}
