#include "save_commands.h"

#include <memory>

#include "ascii_text.h"
#include "diff_command.h"
#include "fields_command.h"
#include "game_file.h"
#include "platform/files/short_reasons.h"
#include "set_command.h"
#include "show_command.h"
#include "store/save_report.h"

namespace {

constexpr int Done = 0, Differ = 1, Trouble = 2;

// Text for the terminal, in its characters. (A JSON document is UTF-8 wherever it goes.)
std::string Said(const CommandOutput& output, std::string text) {
  return output.ascii ? AsciiText(text) : text;
}

void Complain(CommandOutput& output, const std::string& line) {
  output.err += Said(output, "quartermaster: " + line + "\n");
}

// Reads a game; false with the reason on standard error. A damaged save's cuts go there too.
bool Read(Platform& p, const std::string& name, const std::string& input, GameFile& game,
          CommandOutput& output) {
  std::string reason;
  if (name == StandardInput ? !ReadGameBytes(p, input, game, reason)
                            : !ReadGameFile(p, name, game, reason)) {
    Complain(output, game.Name + ": " + reason);
    return false;
  }
  for (const std::string& cut : game.Cuts) Complain(output, game.Name + ": " + cut);
  return true;
}

std::string Json(const nlohmann::ordered_json& doc) {
  // Every string is UTF-8 from code page 437; a replacement keeps a document whole regardless.
  return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int Show(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto game = std::make_unique<GameFile>();
  if (!Read(p, c.files[0], c.input, *game, output)) return Trouble;
  output.out += c.json ? Json(ShowJson(*game)) : Said(output, ShowText(*game, output.colour));
  return game->Cuts.empty() ? Done : Trouble;
}

int Diff(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto old = std::make_unique<GameFile>(), now = std::make_unique<GameFile>();
  if (!Read(p, c.files[0], c.input, *old, output) || !Read(p, c.files[1], c.input, *now, output))
    return Trouble;
  const GameDiff diff = CompareGames(old->Store.Image, now->Store.Image);
  output.out += c.json ? Json(DiffJson(diff, old->Name, now->Name))
                       : Said(output, DiffText(diff, output.colour));
  if (!old->Cuts.empty() || !now->Cuts.empty()) return Trouble;
  return diff.Same() ? Done : Differ;
}

// What --set changed, or with --dry-run would change: text, or a JSON document that says
// whether the file was written.
std::string Changes(const CommandOutput& output, const SaveCommand& c, const GameDiff& diff) {
  if (!c.json) return Said(output, DiffText(diff, output.colour));
  nlohmann::ordered_json doc = DiffJson(diff, c.files[0], c.files[0]);
  doc["written"] = !c.dryRun && !diff.Same();
  return Json(doc);
}

int Set(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto game = std::make_unique<GameFile>();
  const std::string& name = c.files[0];
  if (!Read(p, name, c.input, *game, output)) return Trouble;
  if (!game->Cuts.empty()) {
    Complain(output, name + ": a damaged save is not changed");
    return Trouble;
  }
  auto before = std::make_unique<TGameStore>(game->Store);
  std::vector<std::string> troubles;
  if (!ApplyAssignments(*game, c.assignments, troubles)) {
    for (const std::string& trouble : troubles)
      Complain(output, name + ": not changed: " + trouble);
    return Trouble;
  }
  const GameDiff diff = CompareGames(before->Image, game->Store.Image);
  if (c.dryRun || game->Store.Image == before->Image) {
    output.out += Changes(output, c, diff);
    return Done;
  }
  // Over the file as it was read only: another program writing it meanwhile keeps its bytes.
  const SaveReport report = ReportSave(game->Store.WriteGame(game->Store.ExpectingLoaded()));
  // The file layer's lines, as the window writes them, then the command's.
  for (const std::string& note : report.notes) p.ErrorLine(note);
  if (!report.failure.empty()) p.ErrorLine(report.failure);
  if (!report.line.empty() && report.kind != SaveReport::Kind::Saved)
    Complain(output, name + ": " + report.line);
  if (report.kind != SaveReport::Kind::Saved) return report.exitCode;
  output.out += Changes(output, c, diff);
  return Done;
}

// Every field name: of the game given, with its towns by name, or of any game.
int Fields(Platform& p, const SaveCommand& c, CommandOutput& output) {
  auto game = std::make_unique<GameFile>();
  if (!c.files.empty() && !Read(p, c.files[0], c.input, *game, output)) return Trouble;
  const SaveImage none;
  const SaveImage& image = c.files.empty() ? none : game->Store.Image;
  if (c.complete)
    output.out += FieldCompletions(image, *c.complete);
  else
    output.out += c.json ? Json(FieldsJson(image)) : Said(output, FieldsText(image));
  return Done;
}

} // namespace

int RunSaveCommand(Platform& p, const SaveCommand& c, CommandOutput& output) {
  // A relative name without a current directory leads nowhere: never to the root.
  if (int err = p.CurrentDirectoryError())
    for (const std::string& file : c.files)
      if (file.empty() || file[0] != '/') {
        Complain(output, "cannot use the current directory: " + NamelessDirectoryReason(err));
        return Trouble;
      }
  switch (c.kind) {
  case SaveCommand::Show: return Show(p, c, output);
  case SaveCommand::Diff: return Diff(p, c, output);
  case SaveCommand::Set: return Set(p, c, output);
  case SaveCommand::Fields: return Fields(p, c, output);
  }
  return Trouble;
}
