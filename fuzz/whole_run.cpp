#include "whole_run.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "confined_sys_calls.h"
#include "platform/files/failing_sys_calls.h"
#include "platform/files/safe_save.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t CompareLimit = 1 << 20; // larger files are compared by size and identity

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

Script ScriptOf(const FuzzCase& c, int64_t& totalGaps) {
  Script script;
  int held = 0;
  totalGaps = 0;
  for (const CaseEvent& e : c.events) {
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
  return script;
}

// Whether the listing would show this file and a load take it whole.
bool Loadable(const Expected& e) {
  return e.type == S_IFREG && e.size > 6000 && e.size <= ImageSize && e.bytes.size() == e.size &&
         std::memcmp(e.bytes.data(), "PIRATES! GOLD", 13) == 0;
}

OffsetSet AllowedChanges(const std::vector<uint8_t>& loaded,
                         const std::bitset<EditingScreenCount>& screens) {
  auto store = std::make_unique<TGameStore>();
  store->LoadedSize = static_cast<uint16_t>(loaded.size());
  std::copy(loaded.begin(), loaded.end(), store->Image.begin());
  store->Pristine = store->Image;
  store->Loaded = true;
  store->LocateTables();
  OffsetSet allowed;
  for (int s = 0; s < EditingScreenCount; ++s)
    if (screens[s]) allowed |= EditableOffsets(*store, static_cast<EditingScreen>(s));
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

void CheckBackup(RunReport& r, const RunDirectory& dir, const std::string& name,
                 const Expected& saved) {
  const Expected backup = Look(dir.game + "/" + name);
  if (!Loadable(saved))
    r.findings.push_back(name + " appeared beside a file the program could not have loaded");
  else if (backup.type != S_IFREG || backup.bytes != saved.bytes)
    r.findings.push_back(name + " is not the file as it was before the first save");
}

void CheckFiles(RunReport& r, const RunDirectory& dir, const std::vector<Expected>& before) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.root))
    names.push_back(entry.path().filename());
  if (names != std::vector<std::string>{"game"})
    r.findings.push_back("the temporary directory holds more than the game directory");
  std::vector<std::string> expectedNames;
  for (int f = 0; f < CaseFiles; ++f)
    if (before[f].exists) expectedNames.push_back(EntryName(f));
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
      CheckBackup(r, dir, n, before[n[7] - '0']);
      continue;
    }
    // Our temporary file stays where the disk failed even to remove it.
    if (r.faultFired && IsOurTemporary(n)) continue;
    r.findings.push_back("the game directory gained " + n);
  }

  for (int f = 0; f < CaseFiles; ++f) {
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

} // namespace

RunReport RunWholeProgram(const FuzzCase& c) {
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
  int64_t gaps = 0;
  Script script = ScriptOf(c, gaps);
  HeadlessOptions options;
  options.dryLimit = 1000;
  options.timeLimit = 40'000 + gaps + 1000 * static_cast<int64_t>(script.steps.size());
  auto session = std::make_unique<Session>(std::move(script), options);
  Platform& platform = session->platform;
  TProgram& program = session->program;
  OpenedScreens opened;
  program.Observer = &opened;
  platform.SetIOCheck(false);
  platform.ChDir(dir.game);
  if (platform.IOResult() != 0) throw std::runtime_error("cannot enter " + dir.game);
  platform.SetIOCheck(true);

  FailingSysCalls faults;
  if (c.fault.call == 0) {
    faults.Arm(0, 0);
  } else {
    static constexpr int errors[] = {ENOSPC, EIO, EACCES, EINTR, 0};
    const bool shortWrite = c.fault.kind == FaultKind::ShortWrite;
    // A signal interrupts one call, never all of them: the layer tries an interrupted call
    // again for as long as it is interrupted.
    const bool stop = c.fault.stop && c.fault.kind != FaultKind::Interrupted;
    const FailingSysCalls::Fault fault = shortWrite ? FailingSysCalls::Fault::Short
                                         : stop     ? FailingSysCalls::Fault::Stop
                                                    : FailingSysCalls::Fault::Once;
    // A short write counts the writes alone; the other faults count every call.
    faults.Arm(c.fault.call, errors[static_cast<int>(c.fault.kind)], fault,
               shortWrite ? "write" : nullptr);
  }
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

  CheckFiles(report, dir, before);
  return report;
}

std::string Describe(const RunReport& report) {
  std::ostringstream out;
  for (const std::string& f : report.findings) out << f << "\n";
  return out.str();
}
