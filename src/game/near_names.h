#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names nearest to a mistyped one, for "did you mean": those at most `most` one-character
// changes away, nearest first, at most `count` of them. A name whose length differs by more
// than `most` is not compared at all, and each comparison stops past `most`, so a search takes
// time linear in the length of what was typed, however long it is.
std::vector<std::string> NearNames(std::string_view given, const std::vector<std::string>& names,
                                   int most, size_t count = 3);

// The fewest one-character changes (insert, delete, replace) that turn `a` into `b` when that
// is at most `most`; otherwise `most` + 1.
int BoundedDistance(std::string_view a, std::string_view b, int most);

// "; did you mean 'a', 'b' or 'c'?" for the names, or "" for none.
std::string DidYouMean(const std::vector<std::string>& names);
