#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/field_values.h"
#include "game/save_fields.h"
#include "store/game_store.h"

// What differs between two saved games: the named fields whose values differ (the record
// first, then the towns), the log entries added, removed or changed, and, apart, the differing
// bytes that no differing field accounts for. Fields are matched by name, so a longer log,
// which moves the town table, still compares town with town.

struct FieldChange {
  std::string Name;                   // as the table names it
  std::string Display;                // a town by its name where that is unique
  std::optional<FieldValue> Old, New; // none where the field is not in that game
};

struct LogEntryText {
  int Year = 0;
  std::string Date, Sentence;
  int Day = 0, Event = 0, Param = 0;
};

struct LogChange {
  int Entry = 0;
  std::optional<LogEntryText> Old, New;
};

// A run of differing bytes that no differing field covers, at its offset in each game.
struct ByteRun {
  int OldOffset = 0, NewOffset = 0;
  std::vector<uint8_t> Old, New;
};

struct GameDiff {
  std::vector<FieldChange> Fields;
  std::vector<LogChange> Log;
  std::vector<ByteRun> Bytes;
  int OldLength = 0, NewLength = 0;

  bool Same() const {
    return Fields.empty() && Log.empty() && Bytes.empty() && OldLength == NewLength;
  }
};

GameDiff CompareGames(const SaveImage& old, const SaveImage& now);

// One change a line, `name: old → new`, then the bytes apart.
std::string DiffText(const GameDiff& diff, bool colour);
nlohmann::ordered_json DiffJson(const GameDiff& diff, const std::string& oldName,
                                const std::string& newName);
