// Makes a demo game directory of invented saved games and a full hall of fame. Installed as
// quartermaster-demo; it never writes over a player's games unless told to.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "savegen/demo_directory.h"

namespace {
constexpr const char* Help =
    "Makes DIRECTORY (and its missing parents) and writes into it six invented saved games\n"
    "(PIRATES0.SAV ... PIRATES7.SAV) and a hall of fame (PIRATES.HOF), for trying the editor.\n"
    "A directory that holds game files already is left alone, unless --force is given.\n";

// PIRATES0.SAV ... PIRATES9.SAV and PIRATES.HOF, in any case, as the editor finds them.
bool IsGameFile(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == "PIRATES.HOF" ||
         (name.size() == 12 && name.compare(0, 7, "PIRATES") == 0 &&
          std::isdigit(static_cast<unsigned char>(name[7])) && name.compare(8, 4, ".SAV") == 0);
}

// The first game file in `dir` in byte order, or "" when it holds none (or is not there yet).
std::string FirstGameFile(const std::string& dir) {
  std::error_code error;
  std::string first;
  for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    if (IsGameFile(name) && (first.empty() || name < first)) first = name;
  }
  return first;
}
} // namespace

int main(int argc, char** argv) {
  const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
  const std::string me = slash ? slash + 1 : argc > 0 ? argv[0] : "quartermaster-demo";
  const std::string usage = "Usage: " + me + " [--force] DIRECTORY\n";
  bool force = false;
  std::string dir;
  int names = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf("%s%s", usage.c_str(), Help);
      return 0;
    }
    if (arg == "--force") {
      force = true;
    } else {
      dir = arg;
      ++names;
    }
  }
  // A name that starts with '-' is a mistyped option, not a directory to make.
  if (names != 1 || dir.empty() || dir[0] == '-') {
    if (names == 1)
      std::fprintf(stderr, "%s: not a directory name: '%s'\n", me.c_str(), dir.c_str());
    std::fprintf(stderr, "%s", usage.c_str());
    return 2;
  }
  if (std::string found = FirstGameFile(dir); !found.empty() && !force) {
    std::fprintf(stderr,
                 "%s: '%s' holds game files already (%s): nothing written; --force writes the "
                 "demo over them\n",
                 me.c_str(), dir.c_str(), found.c_str());
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "%s: cannot make the directory '%s': %s\n", me.c_str(), dir.c_str(),
                 error.message().c_str());
    return 1;
  }
  if (std::string failed = WriteDemoDirectory(dir); !failed.empty()) {
    std::perror(failed.c_str());
    return 1;
  }
  std::printf("demo game directory: %s\n", dir.c_str());
  return 0;
}
