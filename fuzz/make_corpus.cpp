// Writes the fuzzer's seed corpus from our own generator: every demo game, short and long
// logs, a range of town counts, damaged counts, the size boundaries and every file kind, each
// with a script that goes through the screens.
#include <algorithm>
#include <cstdio>
#include <string>

#include "fuzz_case.h"
#include "game/save_fields.h"
#include "savegen/save_builder.h"

namespace {

constexpr uint8_t Esc = 27, Enter = 13, PgDn = 81, PgUp = 73, Up = 72, Down = 80, Home = 71,
                  End = 79, F10 = 68;

GameSpec TownGame(int towns, int countByte, int logEntries, int size) {
  GameSpec g;
  g.captain = "Seed Towns";
  g.description = "Seed with " + std::to_string(towns) + " towns";
  g.size = size;
  g.seed = static_cast<uint32_t>(towns * 7 + logEntries);
  for (int i = 0; i < logEntries; ++i)
    g.log.push_back({1, 2, 3, 4, 5, 6, 7, static_cast<uint8_t>(i)});
  for (int t = 0; t < towns; ++t) {
    TownSpec town;
    town.name = "Town " + std::to_string(t);
    town.owner = static_cast<uint8_t>(t % 4);
    town.gold = static_cast<int16_t>(t * 7 % 501);
    town.economy = static_cast<uint8_t>(t * 37);
    town.mapX = static_cast<uint16_t>(10 + t * 13 % 600);
    town.mapY = static_cast<uint16_t>(10 + t * 29 % 420);
    g.towns.push_back(town);
  }
  g.townCountByte = countByte;
  g.silverTrainTown = static_cast<uint8_t>(towns > 2 ? 2 : 100);
  g.treasureFleetTown = static_cast<uint8_t>(towns > 1 ? 1 : 100);
  return g;
}

// Load slot 0 and go through every screen, pressing on the values.
void Tour(FuzzCase& c) {
  c.Key(' ').Key('0');
  c.Key('A').Cell(23, 17).Cell(12, 19).Cell(23, 21, 2).Cell(10, 8, 2).Cell(53, 11).Cell(36, 8);
  c.Cell(76, 5).Cell(43, 53).Key('2').Cell(23, 23).Key('R').Cell(23, 38).Key(Esc);
  c.Key('T').Cell(22, 6).Cell(32, 8, 2).Cell(42, 10).Cell(52, 12, 2).Cell(64, 14).Cell(75, 16, 2);
  c.Extended(PgDn).Cell(22, 50).Extended(Down).Extended(Up).Extended(PgUp).Key(Esc);
  c.Key('M').Cell(20, 20).Cell(40, 30, 2).Key(Esc);
  c.Key('O').Extended(PgDn).Extended(End).Extended(Home).Extended(PgUp).Key(Esc);
  c.Key('F').Key(' ').Key('S').Key(Esc).Key('Y');
}

// The mouse cell on a town's square of the map.
void PressTown(FuzzCase& c, const TownSpec& town) {
  c.Cell((town.mapX + 80) / 8, (town.mapY + 30) / 8);
}

void Write(const std::string& dir, const std::string& name, const FuzzCase& c) {
  const std::vector<uint8_t> bytes = EncodeCase(c);
  const std::string path = dir + "/" + name;
  if (!WriteFile(path, bytes)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

FuzzCase WithSave(const GameSpec& g) {
  FuzzCase c;
  c.save = BuildSave(g);
  c.fame = BuildHallOfFame(DemoHallOfFame());
  for (int f = 1; f < 10; ++f) c.files[f].kind = FileKind::Missing;
  return c;
}

// The pick of the field `name` of `save` for an assignment: its place among the fields the
// screens edit, or, with the top bit, among all.
uint16_t FieldPick(const std::vector<uint8_t>& save, const std::string& name) {
  uint16_t editable = 0, all = 0;
  for (const SaveField& f : SaveFields(SaveImage::FromBytes(save))) {
    if (f.Name == name) return f.Edit == FieldEdit::Direct ? editable : 0x8000 | all;
    editable += f.Edit == FieldEdit::Direct;
    ++all;
  }
  std::fprintf(stderr, "no field %s\n", name.c_str());
  return 0;
}

CaseAssignment Number(const std::vector<uint8_t>& save, const std::string& name, int32_t value,
                      CaseAssignment::Kind kind = CaseAssignment::Kind::Number) {
  CaseAssignment a;
  a.kind = kind;
  a.field = FieldPick(save, name);
  a.value = value;
  return a;
}

CaseAssignment Text(const std::string& text) {
  CaseAssignment a;
  a.kind = CaseAssignment::Kind::Text;
  a.text = text;
  return a;
}

// The command lines on saved games: --show and --diff of every kind of file, --set of values
// in and out of the screens' bounds, by number, by word and by a town's name, with and without
// a failing disk.
void CommandSeeds(const std::string& dir) {
  using K = CaseAssignment::Kind;
  {
    FuzzCase c = WithSave(DemoGame(1));
    c.command = CaseCommand{CommandKind::Show, 0, 0, {}, {}};
    Write(dir, "cli-show", c);
    c.command->kind = CommandKind::ShowJson;
    Write(dir, "cli-show-json", c);
    c.command->form = CommandForm::DryRunOrInput;
    Write(dir, "cli-show-input", c);
    c.command->form = CommandForm::Equals;
    Write(dir, "cli-show-equals", c);
  }
  {
    FuzzCase c = WithSave(TownGame(3, 2, 0, 7000));
    c.save[742] = 0xFF, c.save[743] = 0xFF;
    c.command = CaseCommand{CommandKind::ShowJson, 0, 0, {}, {}};
    Write(dir, "cli-show-damaged", c);
  }
  {
    // Another game beside it: a town richer, a log entry more, a byte no field covers.
    FuzzCase c = WithSave(DemoGame(2));
    const uint16_t log = static_cast<uint16_t>(c.save[742] | c.save[743] << 8);
    const uint16_t town = static_cast<uint16_t>(780 + 8 * log + 80 * 3 + 14);
    c.command =
        CaseCommand{CommandKind::DiffJson, 0, OtherFile, {{742, 1}, {town, 9}, {13, 4}}, {}};
    Write(dir, "cli-diff-json", c);
    c.command->kind = CommandKind::Diff;
    c.command->second = 0;
    Write(dir, "cli-diff-same", c);
  }
  {
    // --fields of any game and of this one, as JSON, and a shell's completion of one word.
    FuzzCase c = WithSave(DemoGame(3));
    c.command = CaseCommand{CommandKind::Fields, 0, 0, {}, {}};
    Write(dir, "cli-fields", c);
    c.command->fields = FieldsFile | FieldsEquals | FieldsJson;
    Write(dir, "cli-fields-json", c);
    c.command->fields = FieldsFile | FieldsComplete;
    c.command->assignments = {Text("town.")};
    Write(dir, "cli-fields-complete", c);
    c.command->assignments = {Text("ship.1.type=f")};
    Write(dir, "cli-fields-complete-word", c);
  }
  {
    FuzzCase c = WithSave(DemoGame(2));
    const FileKind kinds[] = {FileKind::Regular, FileKind::Missing,  FileKind::Directory,
                              FileKind::Fifo,    FileKind::TooShort, FileKind::TooLong};
    for (int f = 0; f < CaseFiles; ++f) c.files[f].kind = kinds[f % FileKindCount];
    c.command = CaseCommand{CommandKind::Diff, 2, 3, {}, {}};
    Write(dir, "cli-diff-kinds", c);
    c.command = CaseCommand{CommandKind::Set, 4, 0, {}, {Number(c.save, "men", 50)}};
    Write(dir, "cli-set-short-file", c);
  }
  {
    FuzzCase c = WithSave(DemoGame(1));
    const std::vector<uint8_t>& s = c.save;
    c.command = CaseCommand{CommandKind::Set,
                            0,
                            0,
                            {},
                            {Number(s, "level", 2), Number(s, "ship.1.type", 6, K::Word),
                             Number(s, "town.3.troops", 300, K::TownName),
                             Number(s, "relation.spain.france", 1, K::Word), Number(s, "food", 300),
                             Number(s, "men", 24)}};
    Write(dir, "cli-set", c);
    c.command->form = CommandForm::DryRunOrInput;
    Write(dir, "cli-set-dry-run", c);
    c.command->form = CommandForm::SetJson;
    Write(dir, "cli-set-json", c);
    c.command->form = CommandForm::Plain;
    c.command->assignments = {Number(s, "ship.2.type", 0, K::Word), Number(s, "era", 3),
                              Text("men"), Text("mne=3"), Text("town.nowhere.gold=1")};
    Write(dir, "cli-set-refused", c);
    c.command->assignments = {Number(s, "town.0.owner", 3), Number(s, "wounds", 20),
                              Number(s, "gold", 40133)};
    c.fault = {1, FaultKind::ShortWrite, false};
    Write(dir, "cli-set-short-write", c);
    c.fault = {12, FaultKind::NoSpace, true};
    Write(dir, "cli-set-disk-full", c);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];

  for (int n = 0; n < 6; ++n) {
    FuzzCase c = WithSave(DemoGame(n));
    Tour(c);
    Write(dir, "demo" + std::to_string(n), c);
  }

  // Town counts, with a log long enough to move the table and the file as long as it allows.
  for (int count : {0, 1, 21, 22, 47, 60, 200, 255}) {
    const int towns = std::min(count + 1, 80);
    const int size = std::min(9000, std::max(7000, 780 + 80 * towns + 8 * 12 + 100));
    FuzzCase c = WithSave(TownGame(towns, count, 12, size));
    c.Key(' ').Key('0').Key('T').Extended(PgDn).Cell(22, 50, 2).Cell(75, 6);
    c.Extended(Down).Cell(32, 50).Key(Esc).Key('M').Cell(30, 30).Key(Esc).Key('S').Key('X');
    Write(dir, "towns" + std::to_string(count), c);
  }

  // Damaged counts: a log that runs past the end, a table half outside the file.
  {
    GameSpec g = TownGame(3, 2, 0, 7000);
    FuzzCase c = WithSave(g);
    c.save[742] = 0xFF, c.save[743] = 0xFF;
    c.Key(' ').Key('0').Key('T').Cell(22, 6).Key(Esc).Key('M').Key(Esc).Key('O').Extended(End);
    c.Key(Esc).Key('A').Cell(23, 17).Key(Esc).Key('S').Key(Esc);
    Write(dir, "damaged-log", c);
  }
  {
    GameSpec g = TownGame(4, 90, 770, 7000);
    FuzzCase c = WithSave(g);
    c.Key(' ').Key('0').Key('T').Extended(PgDn).Cell(22, 50).Key(Esc).Key('O').Extended(PgDn);
    c.Key(Esc).Key('M').Key(Esc).Key('S').Key(Esc);
    Write(dir, "damaged-table", c);
  }
  {
    // A long log: 300 entries, six pages.
    FuzzCase c = WithSave(TownGame(30, 29, 300, 9000));
    c.Key(' ').Key('0').Key('O').Extended(PgDn).Extended(PgDn).Extended(End).Extended(PgUp);
    c.Extended(Home).Key(Esc).Key('T').Extended(PgDn).Cell(52, 50).Key(Esc).Key('S').Key(Esc);
    Write(dir, "long-log", c);
  }

  // Size boundaries of the save itself, and every file kind in the slots and the hall of fame.
  for (int size : {6000, 6001, 9000, 9001, 12000}) {
    GameSpec g = TownGame(5, 4, 3, size);
    FuzzCase c = WithSave(g);
    c.Key(' ').DoubleCell(10, 37).Key('A').Cell(23, 40).Key(Esc).Key('L').Key('S').Close().Key('N');
    Write(dir, "size" + std::to_string(size), c);
  }
  {
    FuzzCase c = WithSave(DemoGame(2));
    const FileKind kinds[] = {FileKind::Regular, FileKind::Missing,  FileKind::Directory,
                              FileKind::Fifo,    FileKind::TooShort, FileKind::TooLong};
    for (int f = 0; f < CaseFiles; ++f) {
      c.files[f].kind = kinds[f % FileKindCount];
      c.files[f].variant = static_cast<uint8_t>(f / FileKindCount);
    }
    c.files[9] = {FileKind::TooLong, 3}; // past 4 GiB
    c.files[FameFile] = {FileKind::Fifo, 0};
    for (int n = 0; n < 10; ++n) c.Key(static_cast<uint8_t>('0' + n));
    c.Key('A').Cell(12, 17).Key(Esc).Key('F').Key(' ').Key('P').Keys("GAME").Key(Enter);
    c.Key('P').Key(Esc).Extended(F10).Key('Y');
    Write(dir, "kinds", c);
  }
  {
    // Both buttons, releases, presses off the screen, the window closed, time passing.
    FuzzCase c = WithSave(DemoGame(4));
    c.files[FameFile] = {FileKind::TooShort, 0};
    c.Idle(3000).Key(' ').Cell(10, 37).Press(50, 296).Press(-40, 9000).Key('L').Key('A');
    c.Cell(10, 8).Cell(10, 8, 2).Release(1).Cell(10, 8, 2).Release(3).Cell(12, 17);
    c.Cell(23, 17, 3).Idle(2000).Close().Key('T').Close().Key('F').Close().Close().Key('Y');
    Write(dir, "input-kinds", c);
  }
  {
    // The save question answered by its buttons, a load over a modified game, the towns and
    // log keys, and the town boxes of the map.
    GameSpec g = TownGame(30, 29, 8, 7000);
    FuzzCase c = WithSave(g);
    c.files[1].kind = FileKind::Regular;
    c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(Esc).Key('1').Cell(63, 21);
    c.Key('A').Cell(12, 19).Key(Esc).Key('0').Cell(72, 21);
    c.Key('T').Keys("3298").Cell(22, 40).Extended(F10).Key('O').Keys("3179").Extended(F10);
    c.Key('M');
    for (int t : {1, 3, 5, 26, 27}) PressTown(c, g.towns[t]);
    c.Extended(F10).Key('X').Key('Y');
    Write(dir, "prompts", c);
  }
  {
    // A directory elsewhere: the scan reads it, and the save still goes to the loaded file.
    FuzzCase c = WithSave(DemoGame(5));
    c.Key(' ').Key('0').Key('P').Key('/').Key(Enter).Key('A').Cell(23, 17).Key(Esc);
    c.Key('S').Key(' ').Key('P').Key(Esc).Key('X').Key('N');
    Write(dir, "path-away", c);
  }
  // A failing disk: one call of the file layer, or every call from one on, fails somewhere in
  // the scans, the loads and the saves of a tour.
  const struct {
    uint16_t call;
    FaultKind kind;
    bool stop;
    const char* name;
  } faults[] = {{20, FaultKind::NoSpace, false, "fault-nospace"},
                {45, FaultKind::Io, true, "fault-io-stop"},
                {70, FaultKind::Denied, true, "fault-denied-stop"},
                {88, FaultKind::Interrupted, false, "fault-interrupted"},
                {2, FaultKind::ShortWrite, false, "fault-short-write"}};
  for (const auto& f : faults) {
    FuzzCase c = WithSave(DemoGame(1));
    c.fault = {f.call, f.kind, f.stop};
    c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(Esc).Key('S').Key('T').Cell(22, 6).Key(Esc);
    c.Key('S').Key('1').Key('0').Key('A').Cell(12, 17).Key(Esc).Key('X').Key('Y').Key(' ');
    Write(dir, f.name, c);
  }

  // A second writer: each kind of change while a game is loaded and edited, before SAVE and
  // while the save question stands, answered both ways; then two at once, one on a disk
  // that fails.
  const struct {
    WriterKind kind;
    const char* name;
  } writers[] = {{WriterKind::Rewrite, "writer-rewrite"}, {WriterKind::Grow, "writer-grow"},
                 {WriterKind::CutShort, "writer-cut"},    {WriterKind::Delete, "writer-delete"},
                 {WriterKind::Link, "writer-link"},       {WriterKind::CopyOver, "writer-copy"}};
  for (const auto& w : writers) {
    FuzzCase c = WithSave(DemoGame(3));
    c.files[2].kind = FileKind::Regular;
    // Saved once (the backup made), changed, changed on disk, saved: NO, then YES.
    c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(Esc).Key('S').Key('A').Cell(23, 17).Key(Esc);
    c.Writer(w.kind).Key('S').Key('N').Key('S').Key('Y');
    c.Key('2').Key('T').Cell(32, 8, 2).Key(Esc).Key('S').Key('T').Cell(32, 8, 2).Key(Esc);
    c.Key('X').Writer(w.kind, 2).Key('Y').Key('Y').Key(' ');
    Write(dir, w.name, c);
  }
  {
    FuzzCase c = WithSave(DemoGame(0));
    c.fault = {40, FaultKind::Io, false};
    c.Key(' ').Key('0').Writer(WriterKind::CopyOver).Key('A').Cell(23, 17).Key(Esc).Key('S');
    c.Key('Y').Key('A').Cell(23, 17).Key(Esc).Writer(WriterKind::Link).Key('S').Key('Y');
    c.Writer(WriterKind::Rewrite).Key('A').Cell(23, 17).Key(Esc).Key('S').Key('Y');
    c.Key('0').Key('X').Key('Y').Key('N').Key(' ');
    Write(dir, "writer-twice", c);
  }
  // A second writer at a system call within the save (between its last look and its
  // exchange, or any other), and a disk that fills part-way through the save's writes.
  for (int call : {60, 75, 90}) {
    FuzzCase c = WithSave(DemoGame(1));
    c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(Esc).Key('S').Key('N').Key('X').Key('N');
    c.WriterAt(WriterKind::CopyOver, call);
    Write(dir, "writer-at-call" + std::to_string(call), c);
  }
  for (uint16_t room : {100, 4096}) {
    FuzzCase c = WithSave(DemoGame(2));
    c.fault = {room, FaultKind::FillsUp, false};
    c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(Esc).Key('S').Key(' ').Key('X').Key('N');
    Write(dir, "disk-fills-" + std::to_string(room), c);
  }
  CommandSeeds(dir);
  return 0;
}
