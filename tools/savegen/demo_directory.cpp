/*
 * Builds all the demo files in memory, then writes them out one by one.
 */
#include "demo_directory.h"

#include "save_builder.h"

std::vector<DemoFile> DemoFiles() {
  std::vector<DemoFile> files;
  // Slots 0, 1, 2, 4, 5 and 7 hold games; the others stay empty.
  const int slots[] = {0, 1, 2, 4, 5, 7};
  // `i` numbers the game, not its slot: game 3 becomes PIRATES4.SAV.
  for (int i = 0; i < 6; ++i)
    files.push_back({"PIRATES" + std::to_string(slots[i]) + ".SAV", BuildSave(DemoGame(i))});
  files.push_back({"PIRATES.HOF", BuildHallOfFame(DemoHallOfFame())});
  return files;
}

std::string WriteDemoDirectory(const std::string& dir) {
  // The first failure ends the loop; files written before it stay.
  for (const DemoFile& f : DemoFiles())
    if (!WriteFile(dir + "/" + f.name, f.bytes)) return dir + "/" + f.name;
  return {};
}
