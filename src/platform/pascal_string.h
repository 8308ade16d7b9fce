#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Strings of a declared maximum length: assigning a longer text cuts it.
inline void AssignMax(std::string& target, std::string_view text, size_t max) {
  target.assign(text.substr(0, max));
}

// Turbo Pascal's string routines, positions counted from 1. Like the originals they never
// fail: a position before the start counts as 1, one past the end gives or changes nothing,
// and a count reaching past the end stops there.
inline std::string Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

inline void Delete(std::string& s, int index, int count) {
  if (index < 1 || count <= 0 || static_cast<size_t>(index) > s.size()) return;
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

inline void Insert(std::string_view source, std::string& s, int index, size_t max = 255) {
  if (index < 1) index = 1;
  size_t at = std::min(static_cast<size_t>(index - 1), s.size());
  s.insert(at, source);
  if (s.size() > max) s.resize(max);
}
