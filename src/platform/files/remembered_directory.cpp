// The game directory used last, kept between runs in one small file of the host's state
// directory, so that the editor started from the menu opens where the user was.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "dos_files.h"
#include "temporaries.h"

namespace {

constexpr const char* FileName = "/last-directory";
constexpr size_t Longest = 4096; // PATH_MAX

// Makes `dir` and the parents it lacks, private to the user, as the XDG base directories are.
bool MadeDirectory(SysCalls& sys, const std::string& dir) {
  auto make = [&] {
    return Retrying([&] { return sys.Mkdir(dir.c_str(), 0700); }) == 0 || errno == EEXIST;
  };
  if (make()) return true;
  size_t slash = dir.rfind('/');
  if (errno != ENOENT || slash == 0 || slash == std::string::npos) return false;
  return MadeDirectory(sys, dir.substr(0, slash)) && make();
}

bool WroteAll(SysCalls& sys, int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = Retrying([&] { return sys.Write(fd, bytes.data() + done, bytes.size() - done); });
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

} // namespace

std::string DosFiles::RememberedDirectory() {
  if (rememberedRead_) return remembered_;
  rememberedRead_ = true;
  std::string state = core_.host.StateDirectory();
  if (state.empty()) return remembered_;
  std::string path = state + FileName;
  // Never a FIFO or a device that could block the start, and never through a link.
  int fd = Retrying(
      [&] { return sys_->Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0); });
  if (fd < 0) return remembered_;
  struct stat st;
  std::string text;
  if (sys_->Fstat(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(Longest + 1)) {
    char buffer[Longest + 2];
    ssize_t n = Retrying([&] { return sys_->Read(fd, buffer, sizeof buffer); });
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
  }
  sys_->Close(fd);
  // One absolute path and its line's end; anything else is not ours to trust.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  bool sound = !text.empty() && text[0] == '/' && text.size() <= Longest &&
               text.find('\0') == std::string::npos;
  if (sound) remembered_ = text;
  return remembered_;
}

// Written whole into one of our temporaries beside the file (created exclusively, never
// through a link, so nothing that stands there can block or redirect it) and renamed over it:
// a reader never sees half a path.
void DosFiles::RememberDirectory(std::string_view dir) {
  std::string state = core_.host.StateDirectory();
  if (state.empty() || dir.empty() || dir == RememberedDirectory()) return;
  if (!MadeDirectory(*sys_, state)) return;
  const int stateDir = OpenDirectory(*sys_, state);
  if (stateDir < 0) return;
  const std::string name = FileName + 1;
  // What a killed run left here first.
  std::vector<DirEntry> entries;
  if (ListOpenDirectory(*sys_, stateDir, entries))
    Temporaries::RemoveStale(*sys_, stateDir, entries);
  std::string temporary;
  Temporaries temporaries;
  int fd = temporaries.Create(*sys_, stateDir, name, 0600, temporary);
  if (fd >= 0) {
    bool written = WroteAll(*sys_, fd, std::string(dir) + "\n");
    written = sys_->Close(fd) == 0 && written;
    if (written && sys_->RenameAt(stateDir, temporary.c_str(), stateDir, name.c_str()) == 0)
      remembered_ = dir;
    else
      sys_->UnlinkAt(stateDir, temporary.c_str());
  }
  sys_->Close(stateDir);
}
