#include "demo_directory.h"

#include "save_builder.h"

std::string WriteDemoDirectory(const std::string& dir) {
  // Slots 0, 1, 2, 4, 5 and 7 hold games; the others stay empty.
  const int slots[] = {0, 1, 2, 4, 5, 7};
  for (int i = 0; i < 6; ++i) {
    std::string path = dir + "/PIRATES" + std::to_string(slots[i]) + ".SAV";
    if (!WriteFile(path, BuildSave(DemoGame(i)))) return path;
  }
  const std::string hof = dir + "/PIRATES.HOF";
  if (!WriteFile(hof, BuildHallOfFame(DemoHallOfFame()))) return hof;
  return {};
}
