#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A temporary directory for one test under /tmp (a name the PATH dialog can type), removed
// with everything in it afterwards.
class GameDir {
public:
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of everything in the directory, sorted.
  std::vector<std::string> List() const;
  // Makes the directory refuse new files, also to root (through the immutable attribute);
  // false when the file system cannot do it.
  bool MakeReadOnly();
  void UndoReadOnly();

private:
  std::string path_;
  bool immutable_ = false;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> Entries(const std::string& dir);
