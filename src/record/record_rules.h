#pragma once

#include "store/game_store.h"

// The edit rules of the captain's record, without drawing: each lowers or raises one field
// within its bounds (the ranges of store/save_fields.h) and answers which groups of values it
// changed; a rule whose condition fails changes nothing and answers none. The alter screen
// draws the groups again; the command line's --set reaches a value by the same rules.

enum class Way { Lower, Raise };

// The groups of values the alter screen draws, as bits.
namespace Group {
constexpr unsigned None = 0, Level = 1, Party = 2, Personal = 4, Titles = 8, Ships = 16, Cargo = 32,
                   Politics = 64;
} // namespace Group

// Capacity from the ships in the list.
unsigned RecountCapacity(TGameStore& s);
// The 16-bit word at `offset` lowered (raised) by `count` unless that passes `low` (`high`);
// a negative bound means none.
unsigned StepDown(TGameStore& s, int offset, int low, int count);
unsigned StepUp(TGameStore& s, int offset, int high, int count);

unsigned LevelRule(TGameStore& s, Way way);
// The counters that move by the step: men, cannon, food, goods, the trade good.
unsigned MenRule(TGameStore& s, Way way, int step);
unsigned CannonRule(TGameStore& s, Way way, int step);
unsigned CargoRule(TGameStore& s, int offset, Way way, int step);
// The gold fields always move by 5120.
unsigned PartyGoldRule(TGameStore& s, Way way);
unsigned PersonalGoldRule(TGameStore& s, Way way);
unsigned LandRule(TGameStore& s, Way way);
unsigned SkillRule(TGameStore& s, Way way);
unsigned WoundsRule(TGameStore& s, Way way);
unsigned TitleRule(TGameStore& s, int nation, Way way);
// Slot 1..8. Lowering a Pinnace at the end of the list removes it; raising the first empty
// slot adds one.
unsigned ShipTypeRule(TGameStore& s, int slot, Way way);
unsigned ConditionRule(TGameStore& s, int slot, Way way);
// Peace, allied, at war, peace; written for both directions.
unsigned RelationRule(TGameStore& s, int a, int b);
