#pragma once

#include "platform/platform.h"
#include "store/game_store.h"

// The edit rules of the captain's record: each lowers or raises one field within its bounds
// and redraws the groups it touched; a rule whose condition fails changes and draws nothing.

enum class Way { Lower, Raise };

// Capacity from the ships in the list; redraws the ships and the cargo.
void RecountCapacity(Platform& p, TGameStore& s);
// The 16-bit word at `offset` lowered (raised) by `count` unless that passes `low` (`high`);
// a negative bound means none. Redraws the party and the cargo.
void StepDown(Platform& p, TGameStore& s, int offset, int low, int count);
void StepUp(Platform& p, TGameStore& s, int offset, int high, int count);

void EditLevel(Platform& p, TGameStore& s, Way way);
// The counters that move by the step: men, cannon, food, goods, the trade good.
void EditMen(Platform& p, TGameStore& s, Way way, int step);
void EditCannon(Platform& p, TGameStore& s, Way way, int step);
void EditCargo(Platform& p, TGameStore& s, int offset, Way way, int step);
// The gold fields always move by 5120.
void EditPartyGold(Platform& p, TGameStore& s, Way way);
void EditPersonalGold(Platform& p, TGameStore& s, Way way);
void EditLand(Platform& p, TGameStore& s, Way way);
void EditSkill(Platform& p, TGameStore& s, Way way);
void EditWounds(Platform& p, TGameStore& s, Way way);
void EditTitle(Platform& p, TGameStore& s, int nation, Way way);
// Slot 1..8. Lowering a Pinnace at the end of the list removes it; raising the first empty
// slot adds one.
void EditShipType(Platform& p, TGameStore& s, int slot, Way way);
void EditCondition(Platform& p, TGameStore& s, int slot, Way way);
// Peace, allied, at war, peace; written for both directions.
void CycleRelation(Platform& p, TGameStore& s, int a, int b);
