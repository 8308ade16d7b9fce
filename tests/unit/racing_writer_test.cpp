// A second writer racing a save for one file: the game, another editor or another --set
// replacing the file or rewriting it at any instant of the save. Made deterministic by a file
// layer that lets the second writer act just before the Nth system call of the save, for every
// N. The oracle: every version someone left is the file or its backup (or, for the one the
// save started from, was written over by the other writer), and the save says it was written
// only when the file is ours.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/safe_save.h"
#include "support/game_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string Base = "the game as it was loaded", Theirs = "the other program's version",
                  Ours = "our edited game";

struct Host {
  HostSysCalls calls;
};

// The real calls; `writer` runs once, just before call number `at` (from 1).
class RacingSysCalls : private Host, public ForwardingSysCalls {
public:
  RacingSysCalls(int at, std::function<void()> writer)
      : ForwardingSysCalls(Host::calls), at_(at), writer_(std::move(writer)) {}
  int Count() const { return count_; }
  bool Acted() const { return acted_; }

#define QM_RACE(call, ...)                                                                         \
  Before();                                                                                        \
  return ForwardingSysCalls::call(__VA_ARGS__)
  int OpenAt(int dir, const char* name, int flags, mode_t mode) override {
    QM_RACE(OpenAt, dir, name, flags, mode);
  }
  int Close(int fd) override { QM_RACE(Close, fd); }
  ssize_t Read(int fd, void* b, size_t n) override { QM_RACE(Read, fd, b, n); }
  ssize_t Write(int fd, const void* b, size_t n) override { QM_RACE(Write, fd, b, n); }
  ssize_t PRead(int fd, void* b, size_t n, off_t o) override { QM_RACE(PRead, fd, b, n, o); }
  ssize_t PWrite(int fd, const void* b, size_t n, off_t o) override {
    QM_RACE(PWrite, fd, b, n, o);
  }
  int Fstat(int fd, struct stat& st) override { QM_RACE(Fstat, fd, st); }
  int FstatAt(int dir, const char* name, struct stat& st, int flags) override {
    QM_RACE(FstatAt, dir, name, st, flags);
  }
  int Fsync(int fd) override { QM_RACE(Fsync, fd); }
  int Ftruncate(int fd, off_t size) override { QM_RACE(Ftruncate, fd, size); }
  int Fchmod(int fd, mode_t mode) override { QM_RACE(Fchmod, fd, mode); }
  int RenameAt(int a, const char* from, int b, const char* to) override {
    QM_RACE(RenameAt, a, from, b, to);
  }
  int RenameAt2(int a, const char* from, int b, const char* to, unsigned flags) override {
    QM_RACE(RenameAt2, a, from, b, to, flags);
  }
  int LinkAt(int a, const char* from, int b, const char* to) override {
    QM_RACE(LinkAt, a, from, b, to);
  }
  int UnlinkAt(int dir, const char* name) override { QM_RACE(UnlinkAt, dir, name); }
  ssize_t GetDents(int fd, void* b, size_t n) override { QM_RACE(GetDents, fd, b, n); }
  int AccessAt(int dir, const char* name, int mode) override { QM_RACE(AccessAt, dir, name, mode); }
  int Flock(int fd, int operation) override { QM_RACE(Flock, fd, operation); }
  int GetFlags(int fd, unsigned& flags) override { QM_RACE(GetFlags, fd, flags); }
  ssize_t ListXattrs(int fd, char* names, size_t size) override {
    QM_RACE(ListXattrs, fd, names, size);
  }
#undef QM_RACE

private:
  void Before() {
    if (++count_ == at_ && !acted_) {
      acted_ = true;
      writer_();
    }
  }
  int at_, count_ = 0;
  bool acted_ = false;
  std::function<void()> writer_;
};

void PutFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

struct Writer {
  const char* what;
  std::function<void(const GameDir&)> act;
};
const Writer Writers[] = {
    {"replaces the file with a new one",
     [](const GameDir& d) {
       PutFile(d.File("their.tmp"), Theirs);
       rename(d.File("their.tmp").c_str(), d.File("PIRATES1.SAV").c_str());
     }},
    {"rewrites it in place", [](const GameDir& d) { PutFile(d.File("PIRATES1.SAV"), Theirs); }},
    {"rewrites it in place and puts its time back",
     [](const GameDir& d) {
       struct stat before;
       stat(d.File("PIRATES1.SAV").c_str(), &before);
       PutFile(d.File("PIRATES1.SAV"), Theirs + "!");
       const timespec times[2] = {before.st_atim, before.st_mtim};
       utimensat(AT_FDCWD, d.File("PIRATES1.SAV").c_str(), times, 0);
     }},
};

struct Outcome {
  SaveResult result;
  std::string file, backup;
  bool acted = false, leftovers = false;
};

// One save of Ours over Base, loaded before; the writer acts before call `at`. `second`: a
// save earlier in the run has kept the backup already. `inPlace`: the file has a second link.
Outcome Race(const Writer& w, int at, bool inPlace, bool second, bool noExchange, int* calls) {
  GameDir d;
  const std::string save = d.File("PIRATES1.SAV");
  PutFile(save, Base);
  if (inPlace) link(save.c_str(), d.File("other name").c_str());
  SafeSaver saver;
  HostSysCalls host;
  auto options = [&](const std::string& expected) {
    struct stat st;
    stat(save.c_str(), &st);
    ReplaceOptions o;
    o.check = true;
    o.expected = FileIdentity::Of(st);
    o.expectedBytes = reinterpret_cast<const uint8_t*>(expected.data());
    o.expectedSize = expected.size();
    o.noExchange = noExchange;
    return o;
  };
  const std::string* base = &Base;
  if (second) {
    saver.Replace(
        host, save, [&] { return save; }, reinterpret_cast<const uint8_t*>(Base.data()),
        Base.size(), options(Base));
    PutFile(d.File("PIRATES1.BAK"), "an older backup");
  }
  RacingSysCalls racing(at, [&] { w.act(d); });
  Outcome o;
  o.result = saver.Replace(
      racing, save, [&] { return save; }, reinterpret_cast<const uint8_t*>(Ours.data()),
      Ours.size(), options(*base));
  if (calls) *calls = racing.Count();
  o.acted = racing.Acted();
  if (!o.acted) w.act(d); // after the save: then it is simply the newer version
  o.file = ReadFile(save);
  if (fs::exists(d.File("PIRATES1.BAK"))) o.backup = ReadFile(d.File("PIRATES1.BAK"));
  for (const std::string& name : d.List()) o.leftovers = o.leftovers || name[0] == '.';
  return o;
}

// Theirs: the file or the backup. The save says written only when the file is ours, and asks
// (Changed) only when the file is theirs.
bool NoVersionLost(const Outcome& o, const std::string& theirs) {
  const bool saved = o.result.error == 0 && o.result.trouble == SaveTrouble::None;
  if (o.file != theirs && o.backup != theirs) return false;
  if (saved && o.acted && o.file != Ours && o.backup != Ours) {
    // Ours written first and theirs over it: both seen, theirs the file.
    return o.file == theirs;
  }
  if (o.result.trouble == SaveTrouble::Changed && o.file != theirs) return false;
  return !o.leftovers;
}

TEST(RacingWriter, AtEveryCallOfASaveNoVersionIsLost) {
  for (bool inPlace : {false, true}) {
    for (bool second : {false, true}) {
      for (const Writer& w : Writers) {
        // A program that writes into the file in place while a later save of the run drops
        // the old file is writing into a file that is going: only a replacement is raced there.
        if (second && std::string(w.what) != Writers[0].what) continue;
        const std::string theirs =
            std::string(w.what).find("time") != std::string::npos ? Theirs + "!" : Theirs;
        int calls = 0;
        Race(w, 1 << 30, inPlace, second, false, &calls);
        ASSERT_GT(calls, 10);
        int mixedLosses = 0;
        for (int at = 1; at <= calls + 1; ++at) {
          SCOPED_TRACE(std::string(w.what) + (inPlace ? ", in place" : ", renamed") +
                       (second ? ", a later save" : ", the first save") + ", before call " +
                       std::to_string(at));
          Outcome o = Race(w, at, inPlace, second, false, nullptr);
          // Into a file written in place, a writer at the same moment can mix its bytes with
          // ours: no lock holds a DOS program back. The save says it changed, except in the
          // one gap between its last look and its write.
          const bool mixed = inPlace && std::string(w.what).find("in place") != std::string::npos;
          if (mixed && o.result.trouble == SaveTrouble::Changed) continue;
          if (mixed && !NoVersionLost(o, theirs)) {
            ++mixedLosses;
            continue;
          }
          EXPECT_TRUE(NoVersionLost(o, theirs))
              << "file '" << o.file << "', backup '" << o.backup << "', trouble "
              << static_cast<int>(o.result.trouble);
        }
        EXPECT_LE(mixedLosses, 2) << "the gap between the last look and the write";
      }
    }
  }
}

// The oracle sees the lost update of a look followed by a rename: with the exchange switched
// off, a replacement between the last look and the rename is lost.
TEST(RacingWriter, WithoutTheExchangeTheOracleSeesTheLostUpdate) {
  int calls = 0;
  Race(Writers[0], 1 << 30, false, true, true, &calls);
  int lost = 0;
  for (int at = 1; at <= calls; ++at)
    lost += !NoVersionLost(Race(Writers[0], at, false, true, true, nullptr), Theirs);
  EXPECT_GT(lost, 0);
}

} // namespace
