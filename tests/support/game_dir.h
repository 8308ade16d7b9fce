#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A temporary game directory for one test, removed with everything in it afterwards.
class GameDir {
public:
  GameDir();
  ~GameDir();
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of everything in the directory, sorted.
  std::vector<std::string> List() const;
  // Makes the directory refuse new files, also to root (through the immutable attribute);
  // false when the file system cannot do it.
  bool MakeReadOnly();

private:
  void UndoReadOnly();

  std::string path_;
  bool immutable_ = false;
};
