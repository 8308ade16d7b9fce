// The demo games' descriptions tell the truth about the records they head.
#include <gtest/gtest.h>

#include "game/name_tables.h"
#include "savegen/save_builder.h"

namespace {

TEST(DemoGame, DescriptionsNameTheNationTheEraAndTheShipsOfTheRecord) {
  for (int n = 0; n < 6; ++n) {
    GameSpec g = DemoGame(n);
    SCOPED_TRACE(g.description);
    EXPECT_LE(g.description.size(), 49u);
    // Found at position 0, so the description must begin with the nation and a comma, not merely
    // contain them.
    EXPECT_EQ(g.description.find(NationName(g.nationality) + ", "), 0u);
    EXPECT_NE(g.description.find(std::to_string(EraYear(g.era))), std::string::npos);
    // Reads the first ship unchecked, so each record needs at least one.
    EXPECT_NE(g.description.find(ShipTypeText(g.ships[0], g.era)), std::string::npos);
    // A single ship is looked for as "one ", three as "3 ships".
    std::string count = g.ships.size() == 1 ? "one " : std::to_string(g.ships.size()) + " ships";
    EXPECT_NE(g.description.find(count), std::string::npos);
  }
}

} // namespace
