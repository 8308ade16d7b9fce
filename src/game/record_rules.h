#pragma once

#include "save_fields.h"
#include "save_image.h"

// The edit rules of the captain's record, without drawing: each lowers or raises one field
// within its bounds (the ranges of save_fields.h) and answers which groups of values it
// changed; a rule whose condition fails changes nothing and answers none. The alter screen
// draws the groups again; the command line's --set reaches a value by the same rules.

// The groups of values the alter screen draws, as bits.
namespace Group {
constexpr unsigned None = 0, Level = 1, Party = 2, Personal = 4, Titles = 8, Ships = 16, Cargo = 32,
                   Politics = 64, Town = 128;
} // namespace Group

// Capacity from the ships in the list.
unsigned RecountCapacity(SaveImage& s);
// The 16-bit word at `offset` lowered (raised) by `count` unless that passes `low` (`high`);
// a negative bound means none.
unsigned StepDown(SaveImage& s, int offset, int low, int count);
unsigned StepUp(SaveImage& s, int offset, int high, int count);

unsigned LevelRule(SaveImage& s, Way way);
// The counters that move by the step: men, cannon, food, goods, the trade good.
unsigned MenRule(SaveImage& s, Way way, int step);
unsigned CannonRule(SaveImage& s, Way way, int step);
unsigned CargoRule(SaveImage& s, int offset, Way way, int step);
// The gold fields always move by 5120.
unsigned PartyGoldRule(SaveImage& s, Way way);
unsigned PersonalGoldRule(SaveImage& s, Way way);
unsigned LandRule(SaveImage& s, Way way);
unsigned SkillRule(SaveImage& s, Way way);
unsigned WoundsRule(SaveImage& s, Way way);
unsigned TitleRule(SaveImage& s, int nation, Way way);
// Slot 1..8. Lowering a Pinnace at the end of the list removes it; raising the first empty
// slot adds one.
unsigned ShipTypeRule(SaveImage& s, int slot, Way way);
unsigned ConditionRule(SaveImage& s, int slot, Way way);
// Peace, allied, at war, peace; written for both directions.
unsigned RelationRule(SaveImage& s, int a, int b);
