#include "save_commands.h"

#include <memory>

#include "diff_command.h"
#include "game_file.h"
#include "set_command.h"
#include "show_command.h"

namespace {

constexpr int Done = 0, Differ = 1, Trouble = 2;

void Complain(CommandOutput& output, const std::string& line) {
  output.err += "quartermaster: " + line + "\n";
}

// Reads a game; false with the reason on standard error. A damaged save's cuts go there too.
bool Read(Platform& p, const std::string& name, GameFile& game, CommandOutput& output) {
  std::string reason;
  if (!ReadGameFile(p, name, game, reason)) {
    Complain(output, name + ": " + reason);
    return false;
  }
  for (const std::string& cut : game.Cuts) Complain(output, name + ": " + cut);
  return true;
}

std::string Json(const nlohmann::ordered_json& doc) {
  // Every string is UTF-8 from code page 437; a replacement keeps a document whole regardless.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int Show(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto game = std::make_unique<GameFile>();
  if (!Read(p, c.files[0], *game, output)) return Trouble;
  output.out += c.json ? Json(ShowJson(*game)) : ShowText(*game, output.colour);
  return game->Cuts.empty() ? Done : Trouble;
}

int Diff(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto old = std::make_unique<GameFile>(), now = std::make_unique<GameFile>();
  if (!Read(p, c.files[0], *old, output) || !Read(p, c.files[1], *now, output)) return Trouble;
  const GameDiff diff = CompareGames(old->Store.Image, now->Store.Image);
  output.out +=
      c.json ? Json(DiffJson(diff, c.files[0], c.files[1])) : DiffText(diff, output.colour);
  if (!old->Cuts.empty() || !now->Cuts.empty()) return Trouble;
  return diff.Same() ? Done : Differ;
}

int Set(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto game = std::make_unique<GameFile>();
  const std::string& name = c.files[0];
  if (!Read(p, name, *game, output)) return Trouble;
  if (!game->Cuts.empty()) {
    Complain(output, name + ": a damaged save is not changed");
    return Trouble;
  }
  auto before = std::make_unique<TGameStore>(game->Store);
  std::string trouble;
  if (!ApplyAssignments(*game, c.assignments, trouble)) {
    Complain(output, name + ": not changed: " + trouble);
    return Trouble;
  }
  if (game->Store.Image == before->Image) return Done;
  // Over the file as it was read only: another program writing it meanwhile keeps its bytes.
  switch (game->Store.WriteGame(game->Store.ExpectingLoaded(), trouble)) {
  case TGameStore::WriteOutcome::Written: break;
  case TGameStore::WriteOutcome::Changed:
    Complain(output, name + ": not saved: it changed on disk while it was being read");
    return Trouble;
  case TGameStore::WriteOutcome::Failed:
    Complain(output, name + ": not saved" + (trouble.empty() ? "" : ": " + trouble));
    return Trouble;
  }
  output.out += DiffText(CompareGames(before->Image, game->Store.Image), output.colour);
  return Done;
}

} // namespace

int RunSaveCommand(Platform& p, const SaveCommand& c, CommandOutput& output) {
  switch (c.kind) {
  case SaveCommand::Show: return Show(p, c, output);
  case SaveCommand::Diff: return Diff(p, c, output);
  case SaveCommand::Set: return Set(p, c, output);
  }
  return Trouble;
}
