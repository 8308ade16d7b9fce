#pragma once

#include <string>
#include <string_view>

// Strings of a declared maximum length: assigning a longer text cuts it.
inline void AssignMax(std::string& target, std::string_view text, size_t max) {
  target.assign(text.substr(0, max));
}

inline void AppendMax(std::string& target, std::string_view text, size_t max) {
  if (target.size() < max) target.append(text.substr(0, max - target.size()));
}
