#include "command_line.h"

#include <cerrno>
#include <cstring>

#include "platform/files/short_reasons.h"
#include "platform/platform.h"
#include "program.h"

namespace {

// A name such as PIRATES1.SAV or PIRATES1.BAK, given where a directory goes.
bool LooksLikeASave(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& ch : end) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  return end == ".SAV" || end == ".BAK";
}

} // namespace

int RunWindow(Platform& platform, const WindowStart& start) {
  const std::string& directory = start.directory;
  if (start.lastDirectory) {
    // As the menu starts it: where the last run found a game, else at home.
    UncheckedIO unchecked(platform);
    std::string last = platform.RememberedDirectory();
    if (!last.empty()) platform.ChDir(last);
    if (last.empty() || unchecked.Result() != 0) platform.ChDir("~");
  } else if (int err = platform.CurrentDirectoryError();
             err != 0 && (directory.empty() || (directory[0] != '/' && directory[0] != '~'))) {
    // The game directory starts as the current one: a current directory without a name
    // (deleted, or deeper than the host can name) is no game directory, and nothing else
    // stands in for it.
    platform.ErrorLine("quartermaster: cannot use the current directory: " +
                       NamelessDirectoryReason(err));
    return 2;
  } else if (!directory.empty()) {
    // As if started there: the store takes the current directory as the game directory.
    UncheckedIO unchecked(platform);
    platform.ChDir(directory);
    if (unchecked.Result() != 0) {
      platform.ErrorLine("quartermaster: '" + directory + "' is not a directory");
      if (LooksLikeASave(directory))
        platform.ErrorLine("quartermaster: to show a saved game: quartermaster --show " +
                           directory);
      return 2;
    }
  }
  return RunProgram(platform);
}
