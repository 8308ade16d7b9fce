#include "editable_offsets.h"

#include <initializer_list>
#include <utility>

namespace {

// Inclusive ranges of the captain's record that its edit rules write. The relations leave
// out a nation's cell towards itself; the gold fields move by 5120 and never touch their low
// byte.
constexpr std::pair<int, int> AlterRanges[] = {
    {95, 95},   {111, 114}, {120, 121}, {163, 166}, {168, 171}, {173, 176}, {239, 240},
    {242, 242}, {390, 392}, {396, 401}, {404, 404}, {416, 423}, {427, 428}, {430, 431}};

// The bytes of a town record the towns list edits: owner, forts, troops, citizens, the two of
// the gold and the economy.
constexpr int TownFields[] = {6, 8, 10, 12, 14, 15, 16};

void Add(OffsetSet& set, const TGameStore& store, int from, int to) {
  for (int offset = from; offset <= to; ++offset)
    if (offset >= 0 && offset < store.LoadedSize) set.set(offset);
}

} // namespace

OffsetSet EditableOffsets(const TGameStore& store, EditingScreen screen) {
  OffsetSet set;
  if (!store.IsLoaded()) return set;
  switch (screen) {
  case EditingScreen::Alter:
    for (const auto& [from, to] : AlterRanges) Add(set, store, from, to);
    break;
  case EditingScreen::Towns:
    // The list shows towns 0 to TownCount, as far as the loaded bytes hold them.
    if (store.TownBase <= 0) break;
    for (int town = 0; town <= store.TownCount; ++town)
      for (int field : TownFields) {
        const int offset = store.TownOffset(town) + field;
        Add(set, store, offset, offset);
      }
    break;
  }
  return set;
}
