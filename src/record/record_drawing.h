#pragma once

#include "platform/platform.h"
#include "store/game_store.h"

// The values of the captain's record, each group clearing its own area to blue first.
void DrawLevel(Platform& p, const TGameStore& s);
void DrawParty(Platform& p, const TGameStore& s);
void DrawPersonal(Platform& p, const TGameStore& s);
void DrawTitles(Platform& p, const TGameStore& s);
void DrawShips(Platform& p, const TGameStore& s);
void DrawCargo(Platform& p, const TGameStore& s);
void DrawPolitics(Platform& p, const TGameStore& s);
// Every value, with the captain's name, nation, era and mission.
void DrawRecord(Platform& p, const TGameStore& s);
// The groups of values (record_rules.h) that an edit changed.
void DrawGroups(Platform& p, const TGameStore& s, unsigned groups);
