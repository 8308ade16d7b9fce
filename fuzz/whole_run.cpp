#include "whole_run.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/save_commands.h"
#include "cli/screen_text.h"
#include "confined_sys_calls.h"
#include "game/field_names.h"
#include "game/field_values.h"
#include "game/save_fields.h"
#include "platform/files/failing_sys_calls.h"
#include "platform/files/temporaries.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t CompareLimit = 1 << 20;     // larger files are compared by size and identity
constexpr const char* OtherName = "OTHER.SAV"; // a command's second game: the save, patched

std::string EntryName(int file) {
  return file == FameFile ? std::string("PIRATES.HOF") : "PIRATES" + std::to_string(file) + ".SAV";
}

// The directory every run of this process uses, removed when the process ends.
class RunDirectory {
public:
  RunDirectory() {
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/qm_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    root = fs::canonical(pattern).string();
    game = root + "/game";
  }
  ~RunDirectory() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  std::string root, game;
};

RunDirectory& Directory() {
  static RunDirectory dir;
  return dir;
}

// What the case put at one name, to compare with what is there after the run.
struct Expected {
  bool exists = false;
  mode_t type = 0;
  uint64_t size = 0;
  ino_t inode = 0;
  int64_t mtime = 0;
  std::vector<uint8_t> bytes; // files up to CompareLimit
};

int64_t Mtime(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

void WriteEntry(const std::string& path, const CaseFile& file, const std::vector<uint8_t>& base,
                bool fame) {
  switch (file.kind) {
  case FileKind::Missing: return;
  case FileKind::Directory: fs::create_directory(path); return;
  case FileKind::Fifo:
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path);
    return;
  default: break;
  }
  const uint64_t length = FileLength(file, fame, base.size());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const size_t data = static_cast<size_t>(std::min<uint64_t>(length, base.size()));
  bool ok = data == 0 || ::write(fd, base.data(), data) == static_cast<ssize_t>(data);
  // The rest is a hole: a 4 GiB file costs nothing.
  ok = ok && (length == data || ftruncate(fd, static_cast<off_t>(length)) == 0);
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

Expected Look(const std::string& path) {
  Expected e;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return e;
  e.exists = true;
  e.type = st.st_mode & S_IFMT;
  e.size = static_cast<uint64_t>(st.st_size);
  e.inode = st.st_ino;
  e.mtime = Mtime(st);
  if (S_ISREG(st.st_mode) && e.size <= CompareLimit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      e.bytes.resize(e.size);
      ssize_t got = e.size ? ::read(fd, e.bytes.data(), e.size) : 0;
      e.bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
      ::close(fd);
    }
  }
  return e;
}

const char* TypeName(mode_t type) {
  switch (type) {
  case S_IFREG: return "file";
  case S_IFDIR: return "directory";
  case S_IFIFO: return "FIFO";
  case 0: return "nothing";
  default: return "something else";
  }
}

// The script of the case's events, with the second writer's changes as checkpoints before
// the events they come before.
Script ScriptOf(const FuzzCase& c, int64_t& totalGaps,
                const std::function<void(const CaseWriter&)>& write) {
  Script script;
  int held = 0;
  totalGaps = 0;
  auto writersBefore = [&](size_t event) {
    for (const CaseWriter& w : c.writers) {
      if (w.before & AtCall) continue; // within the run's system calls, not between events
      const bool now = event < c.events.size() ? w.before == event : w.before >= c.events.size();
      if (!now) continue;
      script.Check([write, w] { write(w); });
      script.steps.back().gap = 0;
    }
  };
  for (size_t event = 0; event < c.events.size(); ++event) {
    writersBefore(event);
    const CaseEvent& e = c.events[event];
    const size_t first = script.steps.size();
    const int buttons = (e.value & 3) ? (e.value & 3) : 1;
    switch (e.kind) {
    case CaseEvent::Kind::Key: script.Key(e.value); break;
    case CaseEvent::Kind::Extended: script.Extended(e.value); break;
    case CaseEvent::Kind::Press:
    case CaseEvent::Kind::PressCell:
    case CaseEvent::Kind::DoubleCell: {
      // A button pressed again was released in between.
      held = (held & ~buttons) | buttons;
      const bool cell = e.kind != CaseEvent::Kind::Press;
      const int x = cell ? 8 * e.x + 4 : e.x, y = cell ? 8 * e.y + 4 : e.y;
      if (e.kind == CaseEvent::Kind::DoubleCell)
        script.DoubleClick(x, y, held);
      else
        script.Click(x, y, held);
      break;
    }
    case CaseEvent::Kind::Release:
      // The program sees no event for a release, only the buttons of the next press.
      held &= ~((e.value & 3) ? (e.value & 3) : 3);
      script.Idle(0);
      break;
    case CaseEvent::Kind::Close: script.Close(); break;
    case CaseEvent::Kind::Idle: script.Idle(20 * e.value); break;
    }
    ScriptStep& step = script.steps[first];
    step.gap += 8 * e.gap;
    if (e.together || step.kind == ScriptStep::Kind::Idle) step.afterIdle = false;
    if (e.together && step.kind != ScriptStep::Kind::Idle) step.gap = 0;
    for (size_t i = first; i < script.steps.size(); ++i) totalGaps += script.steps[i].gap;
  }
  writersBefore(c.events.size());
  return script;
}

using Bytes = std::vector<uint8_t>;

// What the bytes a name leads to are (through a link), none when nothing is there to read.
std::optional<Bytes> ReadThrough(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > CompareLimit)
    return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  Bytes bytes(static_cast<size_t>(st.st_size));
  ssize_t got = bytes.empty() ? 0 : ::read(fd, bytes.data(), bytes.size());
  ::close(fd);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) < 0) {
    // A disk that refuses the other writer is its own trouble; what is there is looked at.
  }
  ::close(fd);
}

// The other program: what it did to each slot, and every version of the file it left.
struct SecondWriter {
  std::array<bool, SlotCount> touched{}, linked{};
  std::array<std::vector<std::optional<Bytes>>, SlotCount> versions;

  void Apply(const std::string& game, const CaseWriter& w, const Bytes& caseSave) {
    const std::string name = "PIRATES" + std::to_string(w.slot) + ".SAV";
    const std::string path = game + "/" + name;
    struct stat st;
    const bool there = lstat(path.c_str(), &st) == 0;
    // Directories and FIFOs in a slot's place are left alone, and so are files too large to
    // compare.
    if (there && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return;
    const std::optional<Bytes> current = ReadThrough(path);
    if (there && S_ISREG(st.st_mode) && !current) return;
    if (!touched[w.slot]) versions[w.slot].push_back(current);
    touched[w.slot] = true;
    Bytes b = current ? *current : caseSave;
    // Another version: a byte no screen here edits, so that no save of ours can be taken for it.
    auto edited = [&b] {
      if (b.size() > 300) b[300] ^= 1;
    };
    switch (w.kind) {
    case WriterKind::Rewrite:
      for (size_t i = 190; i < b.size(); i += 97) b[i] ^= 0x5A;
      WriteBytes(path, b);
      break;
    case WriterKind::Grow:
      b.insert(b.end(), 500, 0x42);
      WriteBytes(path, b);
      break;
    case WriterKind::CutShort:
      b.resize(std::min<size_t>(b.size(), 100));
      WriteBytes(path, b);
      break;
    case WriterKind::Delete: ::unlink(path.c_str()); break;
    case WriterKind::Link: {
      const std::string other = "other" + std::to_string(w.slot) + ".sav";
      edited();
      WriteBytes(game + "/" + other, b);
      ::unlink(path.c_str());
      if (symlink(other.c_str(), path.c_str()) == 0) linked[w.slot] = true;
      break;
    }
    case WriterKind::CopyOver:
      edited();
      WriteBytes(game + "/.writer.tmp", b);
      ::rename((game + "/.writer.tmp").c_str(), path.c_str());
      break;
    }
    versions[w.slot].push_back(ReadThrough(path));
  }
};

// Whether the listing would show this file and a load take it whole.
bool Loadable(const Expected& e) {
  return e.type == S_IFREG && e.size > 6000 && e.size <= ImageSize && e.bytes.size() == e.size &&
         std::memcmp(e.bytes.data(), "PIRATES! GOLD", 13) == 0;
}

OffsetSet AllowedChanges(const std::vector<uint8_t>& loaded,
                         const std::bitset<EditingScreenCount>& screens) {
  const auto image = std::make_unique<SaveImage>(SaveImage::FromBytes(loaded));
  OffsetSet allowed;
  for (int s = 0; s < EditingScreenCount; ++s)
    if (screens[s]) allowed |= EditableOffsets(*image, static_cast<EditingScreen>(s));
  return allowed;
}

void CheckSaved(RunReport& r, const std::string& name, const Expected& before,
                const Expected& after) {
  if (!Loadable(before)) {
    r.findings.push_back(name + " changed, but the program could not have loaded it");
    return;
  }
  if (after.size != before.size) {
    r.findings.push_back(name + " saved with " + std::to_string(after.size) + " bytes instead of " +
                         std::to_string(before.size));
    return;
  }
  const OffsetSet allowed = AllowedChanges(before.bytes, r.screens);
  for (size_t i = 0; i < before.size; ++i) {
    if (before.bytes[i] != after.bytes[i] && !allowed[i]) {
      r.findings.push_back(name + " saved with a change at offset " + std::to_string(i) +
                           " that no opened screen may make");
      return;
    }
  }
  ++r.changedSaves;
}

// Whether `saved` is `loaded` as the editor could have saved it: loadable, the same length, and
// changed only where a screen the run opened may change it.
bool SavedFrom(const RunReport& r, const Bytes& loaded, const std::optional<Bytes>& saved) {
  if (!saved || saved->size() != loaded.size() || loaded.size() <= 6000 ||
      loaded.size() > ImageSize || std::memcmp(loaded.data(), "PIRATES! GOLD", 13) != 0)
    return false;
  const OffsetSet allowed = AllowedChanges(loaded, r.screens);
  for (size_t i = 0; i < loaded.size(); ++i)
    if (loaded[i] != (*saved)[i] && !allowed[i]) return false;
  return true;
}

// A slot another program wrote: the file is one of the versions on disk or one the editor
// saved from a version, and the last version another writer put there is never lost: it is
// the file, the file's base, or its backup.
void CheckWritten(RunReport& r, const RunDirectory& dir, int slot, const SecondWriter& writer) {
  const std::string name = EntryName(slot);
  const std::optional<Bytes> now = ReadThrough(dir.game + "/" + name);
  const std::string backupName = "PIRATES" + std::to_string(slot) + ".BAK";
  const std::optional<Bytes> backup = ReadThrough(dir.game + "/" + backupName);
  const auto& versions = writer.versions[slot];
  auto fromAVersion = [&](const std::optional<Bytes>& file) {
    for (const std::optional<Bytes>& v : versions)
      if (v == file || (v && SavedFrom(r, *v, file))) return true;
    return false;
  };
  if (!fromAVersion(now))
    r.findings.push_back(name + " is neither a version another writer left nor one saved from it");
  if (backup && !fromAVersion(backup))
    r.findings.push_back(backupName + " holds what was never on disk");
  const std::optional<Bytes>& last = versions.back();
  if (last && now != last && backup != last && !SavedFrom(r, *last, now))
    r.findings.push_back("the bytes another writer put at " + name + " were lost");
}

void CheckBackup(RunReport& r, const RunDirectory& dir, const std::string& name,
                 const Expected& saved) {
  const Expected backup = Look(dir.game + "/" + name);
  if (!Loadable(saved))
    r.findings.push_back(name + " appeared beside a file the program could not have loaded");
  else if (backup.type != S_IFREG || backup.bytes != saved.bytes)
    r.findings.push_back(name + " is not the file as it was before the first save");
}

// `other`: OTHER.SAV, which a command case writes beside the case's files and nothing changes.
void CheckFiles(RunReport& r, const RunDirectory& dir, const std::vector<Expected>& before,
                const SecondWriter& writer, const Expected* other = nullptr) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.root))
    names.push_back(entry.path().filename());
  if (names != std::vector<std::string>{"game"})
    r.findings.push_back("the temporary directory holds more than the game directory");
  std::vector<std::string> expectedNames;
  for (int f = 0; f < CaseFiles; ++f) {
    const bool written = f < SlotCount && writer.touched[f];
    if (before[f].exists || (written && fs::symlink_status(dir.game + "/" + EntryName(f)).type() !=
                                            fs::file_type::not_found))
      expectedNames.push_back(EntryName(f));
    if (f < SlotCount && writer.linked[f])
      expectedNames.push_back("other" + std::to_string(f) + ".sav");
  }
  if (other) {
    expectedNames.push_back(OtherName);
    const Expected after = Look(dir.game + "/" + OtherName);
    if (after.type != S_IFREG || after.bytes != other->bytes)
      r.findings.push_back(std::string(OtherName) + " changed");
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  names.clear();
  for (const auto& entry : fs::directory_iterator(dir.game))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (std::binary_search(expectedNames.begin(), expectedNames.end(), n)) continue;
    // The first save of a file in a run keeps the file as it was beside it.
    if (n.size() == 12 && n.compare(0, 7, "PIRATES") == 0 && n.compare(8, 4, ".BAK") == 0 &&
        n[7] >= '0' && n[7] <= '9') {
      // Where another program wrote, the backup is looked at with the rest of the slot.
      if (!writer.touched[n[7] - '0']) CheckBackup(r, dir, n, before[n[7] - '0']);
      continue;
    }
    // Our temporary file stays where the disk failed even to remove it.
    if (r.faultFired && IsOurTemporary(n)) continue;
    r.findings.push_back("the game directory gained " + n);
  }

  for (int f = 0; f < CaseFiles; ++f) {
    if (f < SlotCount && writer.touched[f]) {
      CheckWritten(r, dir, f, writer);
      continue;
    }
    const std::string name = EntryName(f);
    const Expected after = Look(dir.game + "/" + name);
    const Expected& was = before[f];
    if (after.type != was.type) {
      r.findings.push_back(name + " was a " + TypeName(was.type) + " and is a " +
                           TypeName(after.type));
      continue;
    }
    if (was.type == S_IFDIR && !fs::is_empty(dir.game + "/" + name))
      r.findings.push_back(name + ", a directory, gained entries");
    if (was.type != S_IFREG) continue;
    if (was.size > CompareLimit) {
      if (after.size != was.size || after.inode != was.inode || after.mtime != was.mtime)
        r.findings.push_back(name + ", a file of " + std::to_string(was.size) +
                             " bytes, was written");
      continue;
    }
    if (after.bytes == was.bytes && after.size == was.size) continue;
    if (f == FameFile)
      r.findings.push_back(name + " changed");
    else
      CheckSaved(r, name, was, after);
  }
}

// A whole fresh program on the headless backend.
// The editing screens a run opened.
struct OpenedScreens final : TScreenObserver {
  std::bitset<EditingScreenCount> screens;
  void EditingScreenOpened(EditingScreen screen) override {
    screens.set(static_cast<size_t>(screen));
  }
};

struct Session {
  Session(Script script, HeadlessOptions options)
      : host(std::move(script), options), platform(host), program(platform) {}
  HeadlessHost host;
  Platform platform;
  TProgram program;
};

void ArmFault(FailingSysCalls& faults, const CaseFault& f) {
  if (f.call == 0) {
    faults.Arm(0, 0);
    return;
  }
  if (f.kind == FaultKind::FillsUp) {
    faults.Arm(0, 0);
    faults.FillAfter(f.call);
    return;
  }
  static constexpr int errors[] = {ENOSPC, EIO, EACCES, EINTR, 0};
  const bool shortWrite = f.kind == FaultKind::ShortWrite;
  // A signal interrupts one call, never all of them: the layer tries an interrupted call
  // again for as long as it is interrupted.
  const bool stop = f.stop && f.kind != FaultKind::Interrupted;
  const FailingSysCalls::Fault fault = shortWrite ? FailingSysCalls::Fault::Short
                                       : stop     ? FailingSysCalls::Fault::Stop
                                                  : FailingSysCalls::Fault::Once;
  // A short write counts the writes alone; the other faults count every call.
  faults.Arm(f.call, errors[static_cast<int>(f.kind)], fault, shortWrite ? "write" : nullptr);
}

std::string CommandFileName(int pick) {
  if (pick == OtherFile) return OtherName;
  if (pick == NoFile) return "NOWHERE.SAV";
  return EntryName(pick);
}

// An assignment of --set as text, its field picked from the fields of the case's save.
std::string AssignmentText(const CaseAssignment& a, const SaveImage& image,
                           const std::vector<SaveField>& fields, const FieldNames& names) {
  if (a.kind == CaseAssignment::Kind::Text) return a.text;
  std::vector<const SaveField*> pool;
  for (const SaveField& f : fields)
    if ((a.field & 0x8000) || f.Edit == FieldEdit::Direct) pool.push_back(&f);
  if (pool.empty()) return "men=" + std::to_string(a.value);
  const SaveField& f = *pool[(a.field & 0x7FFF) % pool.size()];
  switch (a.kind) {
  case CaseAssignment::Kind::Word: {
    const std::vector<FieldWord> words = WordsOf(image, f);
    if (words.empty()) break;
    return f.Name + "=" + words[static_cast<size_t>(a.value) % words.size()].Word;
  }
  case CaseAssignment::Kind::TownName:
    return Utf8(names.Display(f)) + "=" + std::to_string(a.value);
  default: break;
  }
  return f.Name + "=" + std::to_string(a.value);
}

// --fields with its options; the word to complete is the first assignment as --set takes it.
std::vector<std::string> FieldsArgs(const CaseCommand& command, const std::vector<uint8_t>& save) {
  const std::string file = CommandFileName(command.first);
  std::vector<std::string> args = {"--fields"};
  if (command.fields & FieldsFile) {
    if (command.fields & FieldsEquals)
      args[0] += "=" + file;
    else
      args.push_back(file);
  }
  if (command.fields & FieldsJson) args.push_back("--json");
  if (command.fields & FieldsComplete) {
    std::string word;
    if (!command.assignments.empty()) {
      const auto image = std::make_unique<SaveImage>(SaveImage::FromBytes(save));
      const std::vector<SaveField> fields = SaveFields(*image);
      word = AssignmentText(command.assignments[0], *image, fields, FieldNames(*image, fields));
    }
    args.push_back("--complete=" + word);
  }
  return args;
}

std::vector<std::string> CommandArgs(const CaseCommand& command, const std::vector<uint8_t>& save) {
  const bool input = command.form == CommandForm::DryRunOrInput;
  const std::string first = input ? "-" : CommandFileName(command.first),
                    second = CommandFileName(command.second);
  // The option with its first file, as two arguments or after '='.
  auto with = [&](const char* option) -> std::vector<std::string> {
    if (command.form == CommandForm::Equals) return {std::string(option) + "=" + first};
    return {option, first};
  };
  std::vector<std::string> args;
  switch (command.kind) {
  case CommandKind::Show: return with("--show");
  case CommandKind::ShowJson:
    args = with("--show");
    args.push_back("--json");
    return args;
  case CommandKind::Diff:
    args = with("--diff");
    args.push_back(second);
    return args;
  case CommandKind::DiffJson:
    args = with("--diff");
    args.insert(args.end(), {second, "--json"});
    return args;
  case CommandKind::Fields: return FieldsArgs(command, save);
  case CommandKind::Set: break;
  }
  args = command.form == CommandForm::Equals
             ? std::vector<std::string>{"--set=" + CommandFileName(command.first)}
             : std::vector<std::string>{"--set", CommandFileName(command.first)};
  const auto image = std::make_unique<SaveImage>(SaveImage::FromBytes(save));
  const std::vector<SaveField> fields = SaveFields(*image);
  const FieldNames names(*image, fields);
  for (const CaseAssignment& a : command.assignments)
    args.push_back(AssignmentText(a, *image, fields, names));
  if (input) args.push_back("--dry-run");
  if (command.form == CommandForm::SetJson) args.push_back("--json");
  return args;
}

// The bytes of a file of the directory, as standard input gives them; none for what is no file.
std::string InputOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every field of a JSON document of --show lies inside the file.
void CheckShownFields(RunReport& r, const nlohmann::json& doc) {
  const int64_t length = doc.value("length", int64_t{0});
  auto inside = [&](const nlohmann::json& fields) {
    if (!fields.is_array()) return;
    for (const auto& f : fields)
      if (!f.contains("offset") || f["offset"].get<int64_t>() >= length)
        r.findings.push_back("--show --json gives a field outside the file: " + f.dump());
  };
  for (const char* group : {"header", "record", "town_table", "log_table"})
    if (doc.contains(std::string(group) + "_fields")) inside(doc[std::string(group) + "_fields"]);
  for (const char* list : {"towns", "log"})
    if (doc.contains(list))
      for (const auto& item : doc[list]) inside(item["fields"]);
}

// A command line over the directory's files: the editor's checks of the files, and an exit
// code, output and JSON as the command promises.
void RunCommand(RunReport& report, const RunDirectory& dir, const FuzzCase& c,
                FailingSysCalls& faults) {
  const CaseCommand& command = *c.command;
  CommandLine line = ParseCommandLine(CommandArgs(command, c.save));
  if (ReadsStandardInput(line))
    line.command.input = InputOf(dir.game + "/" + CommandFileName(command.first));
  HeadlessHost host;
  Platform platform(host);
  {
    UncheckedIO unchecked(platform);
    platform.ChDir(dir.game);
    if (unchecked.Result() != 0) throw std::runtime_error("cannot enter " + dir.game);
  }
  ConfinedSysCalls confined(faults, dir.root, [&] { return dir.game; });
  platform.UseSysCalls(confined);
  CommandOutput output;
  int code = 2;
  try {
    if (line.action == CommandLine::Command) code = RunSaveCommand(platform, line.command, output);
  } catch (const std::exception& e) {
    report.findings.push_back(std::string("exception: ") + e.what());
  } catch (const ProgramHalt& halt) {
    if (!faults.Fired()) report.findings.push_back("a halt with code " + std::to_string(halt.code));
  }
  for (const std::string& escape : confined.Escapes())
    report.findings.push_back("a write outside the game directory: " + escape);
  const bool diff = command.kind == CommandKind::Diff || command.kind == CommandKind::DiffJson;
  const bool fieldsJson = command.kind == CommandKind::Fields && (command.fields & FieldsJson) &&
                          !(command.fields & FieldsComplete);
  const bool json = command.kind == CommandKind::ShowJson ||
                    command.kind == CommandKind::DiffJson || fieldsJson ||
                    (command.kind == CommandKind::Set && command.form == CommandForm::SetJson);
  if (code < 0 || code > 2 || (code == 1 && !diff))
    report.findings.push_back("the command ended with code " + std::to_string(code));
  if (code != 2 && !output.err.empty() && !faults.Fired())
    report.findings.push_back("the command succeeded and complained: " + output.err);
  if (json && !output.out.empty()) {
    const nlohmann::json doc = nlohmann::json::parse(output.out, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.value("format", 0) != 2)
      report.findings.push_back("the command's JSON does not parse");
    else if (command.kind == CommandKind::Set &&
             doc.value("written", false) != (code == 0 && !doc.value("same", true)))
      report.findings.push_back("--set --json says written " + doc["written"].dump() +
                                " with code " + std::to_string(code));
    else if (!diff && command.kind != CommandKind::Set && !fieldsJson)
      CheckShownFields(report, doc);
  }
  // Each candidate of a completion continues the word given.
  if (code == 0 && line.command.complete)
    for (size_t at = 0; at < output.out.size();) {
      const size_t end = output.out.find('\n', at);
      if (output.out.compare(at, line.command.complete->size(), *line.command.complete) != 0) {
        report.findings.push_back("--complete offers a word that does not continue '" +
                                  *line.command.complete + "': " + output.out.substr(at, end - at));
        break;
      }
      at = end == std::string::npos ? end : end + 1;
    }
  report.command = code;
  if (command.kind == CommandKind::Set) report.screens.set();
}

} // namespace

RunReport RunWholeProgram(const FuzzCase& c, const RunOptions& runOptions) {
  RunDirectory& dir = Directory();
  std::error_code ec;
  fs::remove_all(dir.game, ec);
  fs::create_directory(dir.game);
  std::vector<Expected> before(CaseFiles);
  for (int f = 0; f < CaseFiles; ++f) {
    const std::string path = dir.game + "/" + EntryName(f);
    WriteEntry(path, c.files[f], f == FameFile ? c.fame : c.save, f == FameFile);
    before[f] = Look(path);
  }

  RunReport report;
  if (c.command) {
    std::vector<uint8_t> other = c.save;
    if (!other.empty())
      for (const auto& [offset, bits] : c.command->patches) other[offset % other.size()] ^= bits;
    const std::string otherPath = dir.game + "/" + OtherName;
    WriteEntry(otherPath, CaseFile{}, other, false);
    const Expected otherBefore = Look(otherPath);
    FailingSysCalls faults;
    ArmFault(faults, c.fault);
    if (!runOptions.exchange) faults.WithoutExchange();
    RunCommand(report, dir, c, faults);
    report.faultFired = faults.Fired();
    report.fileCalls = faults.Count();
    CheckFiles(report, dir, before, SecondWriter(), &otherBefore);
    // A refused --set writes nothing, and nor does one with --dry-run.
    if (report.command == 2 && report.changedSaves > 0 && !report.faultFired)
      report.findings.push_back("--set was refused and changed a file all the same");
    if (c.command->kind == CommandKind::Set && c.command->form == CommandForm::DryRunOrInput &&
        report.changedSaves > 0)
      report.findings.push_back("--set --dry-run changed a file");
    return report;
  }
  int64_t gaps = 0;
  SecondWriter writer;
  Script script =
      ScriptOf(c, gaps, [&](const CaseWriter& w) { writer.Apply(dir.game, w, c.save); });
  HeadlessOptions options;
  options.dryLimit = 1000;
  options.timeLimit = 40'000 + gaps + 1000 * static_cast<int64_t>(script.steps.size());
  auto session = std::make_unique<Session>(std::move(script), options);
  Platform& platform = session->platform;
  TProgram& program = session->program;
  OpenedScreens opened;
  program.Observer = &opened;
  {
    UncheckedIO unchecked(platform);
    platform.ChDir(dir.game);
    if (unchecked.Result() != 0) throw std::runtime_error("cannot enter " + dir.game);
  }

  FailingSysCalls faults;
  ArmFault(faults, c.fault);
  if (!runOptions.exchange) faults.WithoutExchange();
  for (const CaseWriter& w : c.writers)
    if (w.before & AtCall)
      faults.ActBefore(w.before & ~AtCall, [&, w] { writer.Apply(dir.game, w, c.save); });
  ConfinedSysCalls confined(faults, dir.root, [&] { return platform.Resolve(program.Store.Path); });
  platform.UseSysCalls(confined);
  try {
    int code = RunProgram(program);
    // A failing disk may end the program with its run-time error; a sound one never does.
    if (code != 0 && !faults.Fired())
      report.findings.push_back("the program ended with code " + std::to_string(code));
  } catch (const ScriptRanDry&) {
    // The usual end: the script is over while the program waits for more.
  } catch (const VirtualTimeUp&) {
    report.findings.push_back("the run passed its cap on virtual time");
  } catch (const std::exception& e) {
    report.findings.push_back(std::string("exception: ") + e.what());
  }
  for (const std::string& escape : confined.Escapes())
    report.findings.push_back("a write outside the game directory: " + escape);
  report.faultFired = faults.Fired();
  report.fileCalls = faults.Count();
  report.screens = opened.screens;
  report.virtualMs = session->host.Millis();
  session.reset();

  CheckFiles(report, dir, before, writer);
  return report;
}

std::string Describe(const RunReport& report) {
  std::ostringstream out;
  for (const std::string& f : report.findings) out << f << "\n";
  return out.str();
}
