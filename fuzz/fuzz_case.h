#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One input of the whole-program fuzzer: a game directory and a run of the editor at once.
//
// Bytes:  0..10   the kind of each slot file 0..9 and of the hall of fame (kind + 6 × variant)
//         11..12  the length of the script (little-endian)
//         13..14  the length of the hall of fame (little-endian, at most 1400)
//         15..16  the file layer's system call that fails, counted from 1 (0: none; a short
//                 write counts the writes alone)
//         17      how it fails (a FaultKind + 5 × 1 when every later call fails as well;
//                 10 and above: the disk fills after as many bytes as bytes 15..16 say),
//                 + 128 when a second writer's section follows the header
//         [second writer: a count (at most 8), then 3 bytes a change: the script event it
//                 comes before (little-endian; with the top bit, the file layer's system
//                 call of the run it comes before, counted from 1) and a byte:
//                 slot % 10 + 16 × WriterKind]
//         then the script, the hall of fame, and the rest is the save (at most 12000 bytes).
// Every byte string decodes to some case; lengths that run past the end are cut.
//
// A case may instead run a command line on its files (quartermaster --show, --diff, --set,
// --fields),
// given by a trailer at the very end of the input, after the save:
//
//         the command (n bytes), n (one byte), 'Q' 'M'
//
// An input that does not end in "QM" behind a length that fits has none, so the inputs of
// before keep their meaning; a length of 0 is no command either (EncodeCase adds that
// trailer to a case whose save happens to end as a trailer would). The command's bytes:
//         0       below 20, the kind: CommandKind, modulo 5; then, divided by 5 and modulo 4,
//                 how the line is written: CommandForm. From 20 on, --fields, and the byte
//                 less 20, modulo 16, its FieldsOption bits
//         1, 2    its files: 0..9 the slots, 10 the hall of fame, 11 a name with no file,
//                 12 OTHER.SAV, the save with the patches below (modulo 13; --set's file
//                 modulo 12)
//         3       the number of patches (modulo 16), then each: offset (2 bytes, modulo the
//                 save's length), a byte to exclusive-or there
//         then the assignments of --set, at most 8, each a byte `how` (modulo 4):
//           0  a field and a number:  field (2 bytes), value (4 bytes, signed)
//           1  a field and a word:    field (2 bytes), the word's index (1 byte)
//           2  a field by its town's name and a number: field (2 bytes), value (2, signed)
//           3  text as it stands, how / 4 bytes of it (no '=', an unknown name...)
//         A field is picked from the case's save: the low 15 bits modulo the number of its
//         fields that the screens edit, or, with the top bit, of all its fields.

enum class FileKind : uint8_t { Regular, Missing, Directory, Fifo, TooShort, TooLong };
constexpr int FileKindCount = 6;
constexpr int CaseFiles = 11; // ten slots, then the hall of fame
constexpr int FameFile = 10;
constexpr size_t CaseHeader = CaseFiles + 7;
constexpr size_t MaxSave = 12000, MaxFame = 1400, MaxEvents = 400;

struct CaseFile {
  FileKind kind = FileKind::Regular;
  uint8_t variant = 0; // picks the length of a file that is too short or too long
};

// A failing system call of the file layer: the disk full, a read error, a refusal, a signal
// that interrupts the call, or a write of half its bytes; or a disk that fills part-way
// through a write (FillsUp: `call` is the bytes it still takes), where writing the old bytes
// back fails too.
enum class FaultKind : uint8_t { NoSpace, Io, Denied, Interrupted, ShortWrite, FillsUp };
constexpr int FaultKindCount = 5; // those that fail one call; FillsUp is apart

struct CaseFault {
  uint16_t call = 0; // 0: every call succeeds
  FaultKind kind = FaultKind::NoSpace;
  bool stop = false; // every later call fails as well, as when the disk goes away
};

// Another program writing a slot's file while the editor runs: the game rewriting it (other
// bytes, grown, cut short in the middle of its writing), deleting it, replacing it by a link
// to another game, or copying another version over it as a new file, as a second editor does.
enum class WriterKind : uint8_t { Rewrite, Grow, CutShort, Delete, Link, CopyOver };
constexpr int WriterKindCount = 6;
constexpr size_t MaxWriters = 8;

constexpr uint16_t AtCall = 0x8000; // CaseWriter::before: a system call, not an event
struct CaseWriter {
  // The script event it comes before (past the end: after the last), or with AtCall the file
  // layer's system call of the run.
  uint16_t before = 0;
  uint8_t slot = 0;
  WriterKind kind = WriterKind::Rewrite;
};

// One scripted event. A press holds its buttons down until they are released (or pressed
// again), so a second button pressed meanwhile gives a press of both, as on the real window.
struct CaseEvent {
  enum class Kind : uint8_t { Key, Extended, Press, PressCell, Release, Close, Idle, DoubleCell };
  Kind kind = Kind::Key;
  bool together = false; // in the same wait as the event before, without waiting for the program
  uint8_t gap = 5;       // in units of 8 virtual ms after the event before
  uint8_t value = 0;     // the character, the scan code, the buttons or the idle time (× 20 ms)
  int16_t x = 0, y = 0;  // pixel (Press) or cell (PressCell, DoubleCell)
};

// A command line over the case's files instead of a run of the window (see above).
enum class CommandKind : uint8_t { Show, ShowJson, Diff, DiffJson, Set, Fields };
constexpr int CommandKindCount = 5; // those of the kind byte below FieldsKind
constexpr int FieldsKind = 20;
// --fields: with the first file (else none), given after '=', with --json, and with
// --complete= the first assignment as --set would be given it (--json and --complete together
// are refused).
enum FieldsOption : uint8_t {
  FieldsFile = 1,
  FieldsEquals = 2,
  FieldsJson = 4,
  FieldsComplete = 8
};
// As written, with the options' values after '=' (--show=FILE, --set=FILE), with --dry-run for
// --set and the first file from standard input ('-') for --show and --diff, or with --json for
// --set.
enum class CommandForm : uint8_t { Plain, Equals, DryRunOrInput, SetJson };
constexpr int CommandFormCount = 4;
constexpr int CommandFiles = 13, OtherFile = 12, NoFile = 11;
constexpr size_t MaxPatches = 15, MaxAssignments = 8;

struct CaseAssignment {
  enum class Kind : uint8_t { Number, Word, TownName, Text };
  Kind kind = Kind::Number;
  uint16_t field = 0;
  int32_t value = 0; // the number, or the word's index
  std::string text;  // Text
};

struct CaseCommand {
  CommandKind kind = CommandKind::Show;
  uint8_t first = 0, second = 0; // file picks
  std::vector<std::pair<uint16_t, uint8_t>> patches;
  std::vector<CaseAssignment> assignments;
  CommandForm form = CommandForm::Plain;
  uint8_t fields = 0; // Fields: its FieldsOption bits
};

struct FuzzCase {
  std::array<CaseFile, CaseFiles> files{};
  CaseFault fault;
  std::vector<uint8_t> save, fame;
  std::vector<CaseEvent> events;
  std::vector<CaseWriter> writers;
  std::optional<CaseCommand> command;

  FuzzCase& Key(uint8_t character);
  FuzzCase& Keys(std::string_view text);
  FuzzCase& Extended(uint8_t scan);
  FuzzCase& Press(int x, int y, uint8_t buttons = 1);
  FuzzCase& Cell(int col, int row, uint8_t buttons = 1);
  FuzzCase& DoubleCell(int col, int row, uint8_t buttons = 1);
  FuzzCase& Release(uint8_t buttons);
  FuzzCase& Close();
  FuzzCase& Idle(int ms);
  // Sets the gap of the last event, in virtual ms (rounded down to 8 ms units, at most 120).
  FuzzCase& Gap(int ms);
  // Another program changes `slot` before the next event.
  FuzzCase& Writer(WriterKind kind, int slot = 0);
  // Another program's change just before the file layer's system call `call` of the run.
  FuzzCase& WriterAt(WriterKind kind, int call, int slot = 0);
};

FuzzCase DecodeCase(const uint8_t* data, size_t size);
std::vector<uint8_t> EncodeCase(const FuzzCase& c);

// The command trailer alone: its bytes, and the command they give.
std::vector<uint8_t> EncodeCommand(const CaseCommand& command);
CaseCommand DecodeCommand(const uint8_t* data, size_t size);

// The length of a slot file or hall of fame of this kind, for a save (fame) of `base` bytes.
uint64_t FileLength(const CaseFile& file, bool fame, size_t base);
