// Makes a demo game directory of invented saved games and a full hall of fame.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "savegen/demo_directory.h"

namespace {
constexpr const char* Usage = "Usage: make_demo DIRECTORY\n";
constexpr const char* Help =
    "Makes DIRECTORY (and its missing parents) and writes into it six invented saved games\n"
    "(PIRATES0.SAV ... PIRATES7.SAV) and a hall of fame (PIRATES.HOF), for trying the editor.\n";
} // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("%s%s", Usage, Help);
    return 0;
  }
  // A name that starts with '-' is a mistyped option, not a directory to make.
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == 0) {
    if (argc == 2) std::fprintf(stderr, "make_demo: not a directory name: '%s'\n", argv[1]);
    std::fprintf(stderr, "%s", Usage);
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "make_demo: cannot make the directory '%s': %s\n", dir.c_str(),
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
