/*
 * Gives a test its own directory on disk, with plain file helpers around it. The constructor
 * creates the directory under a unique name, the methods resolve names inside it, and the
 * destructor lifts any protection before it deletes the tree. Locking uses mode bits for an
 * ordinary user and the immutable attribute for root; immutable_ remembers that the attribute has
 * to be taken off again.
 */
#include "game_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

GameDir::GameDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/qm_test_XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

GameDir::~GameDir() {
  // Nothing can be removed from an immutable directory, so the attribute has to go first.
  UndoReadOnly();
  // Errors are collected here instead of thrown, as an exception must not leave a destructor.
  std::error_code ec;
  // A test may have made directories read-only; give their owner back the right to empty them.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The walk visits only what lies beneath path_, so the directory itself is handled separately.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void GameDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  WriteFile(File(name),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> GameDir::Read(const std::string& name) const {
  std::string bytes = ReadFile(File(name));
  return {bytes.begin(), bytes.end()};
}

bool GameDir::Exists(const std::string& name) const { return fs::exists(File(name)); }

std::vector<std::string> GameDir::List() const { return Entries(path_); }

namespace {
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that the others survive the write back.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}
} // namespace

bool GameDir::MakeReadOnly() {
  if (geteuid() != 0) return chmod(path_.c_str(), 0555) == 0;
  immutable_ = SetImmutable(path_, true);
  return immutable_;
}

void GameDir::UndoReadOnly() {
  if (immutable_)
    SetImmutable(path_, false);
  else if (geteuid() != 0)
    chmod(path_.c_str(), 0755);
  immutable_ = false;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open ends here too, since it leaves the stream in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  // A missing file reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator promises no order; sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}
