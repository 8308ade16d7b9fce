/*
 * Ranks known names by their edit distance from a typed one and phrases the closest as a question.
 * NearNames keeps the names that BoundedDistance finds within the limit; DidYouMean joins names in
 * the order it is given them.
 */
#include "near_names.h"

#include <algorithm>
#include <climits>

int BoundedDistance(std::string_view a, std::string_view b, int most) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > most) return most + 1;
  // Only the band of cells within `most` of the diagonal can stay within `most`.
  const int far = most + 1;
  std::vector<int> row(m + 1, far), next(m + 1, far);
  for (int j = 0; j <= std::min(m, most); ++j) row[j] = j;
  for (int i = 1; i <= n; ++i) {
    const int from = std::max(1, i - most), to = std::min(m, i + most);
    // After a swap `next` holds an older row, whose cells outside the band would otherwise be read
    // as current.
    std::fill(next.begin(), next.end(), far);
    if (i <= most) next[0] = i;
    int best = next[0];
    for (int j = from; j <= to; ++j) {
      const int d = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] != b[j - 1])});
      next[j] = std::min(d, far);
      best = std::min(best, next[j]);
    }
    // The smallest cell of a later row is never below this one's, so the distance cannot come back
    // within the limit.
    if (best > most) return far;
    row.swap(next);
  }
  return std::min(row[m], far);
}

std::vector<std::string> NearNames(std::string_view given, const std::vector<std::string>& names,
                                   int most, size_t count) {
  std::vector<std::pair<int, const std::string*>> found;
  for (const std::string& name : names) {
    const int d = BoundedDistance(given, name, most);
    if (d <= most) found.emplace_back(d, &name);
  }
  // Stable, so equally near names keep their order in `names`.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> near;
  for (const auto& [d, name] : found) {
    if (near.size() == count) break;
    if (std::find(near.begin(), near.end(), *name) == near.end()) near.push_back(*name);
  }
  return near;
}

std::string DidYouMean(const std::vector<std::string>& names) {
  std::string text;
  // Testing for the first name before the last keeps a single name free of "or".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0                  ? "; did you mean '"
             : i + 1 == names.size() ? " or '"
                                     : ", '") +
            names[i] + "'";
  return names.empty() ? text : text + "?";
}
