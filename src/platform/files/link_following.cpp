/*
 * Resolves a symbolic link one hop at a time, so that the caller gets a directory and a name in
 * it. Each turn reads the link's text, splits it into parent and leaf, opens the parent if there
 * is one and looks at the leaf without following it. A leaf that is itself a link starts the next
 * turn.
 */
#include "link_following.h"

#include <fcntl.h>

#include "directory_listing.h"

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaxLinks = 40;

} // namespace

int FollowLinks(SysCalls& sys, const Place& at, Descriptor& dir, Place& to, struct stat& st,
                bool& exists) {
  to = at;
  for (int hop = 0; hop < MaxLinks; ++hop) {
    errno = 0; // an empty text without an error is a link to nothing
    std::string text = sys.ReadLinkAt(to.dir, to.leaf.c_str());
    if (text.empty()) return errno != 0 ? errno : ENOENT;
    std::string path = text[0] == '/' ? text : Joined(DirectoryOf(to.path), text);
    size_t slash = text.rfind('/');
    // "a/b" gives parent "a", "/b" gives "/", and a plain "b" gives none, so the directory stays
    // the same.
    std::string parent = slash == std::string::npos ? "" : slash == 0 ? "/" : text.substr(0, slash);
    std::string leaf = slash == std::string::npos ? text : text.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {
      exists = true; // a directory
      st = {};
      st.st_mode = S_IFDIR;
      to.path = path;
      return 0;
    }
    if (!parent.empty()) {
      int next = text[0] == '/' ? OpenDirectory(sys, parent) : Retrying([&] {
        return sys.OpenAt(to.dir, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
      });
      if (next < 0) return errno;
      dir.Reset(next);
      to.dir = next;
    }
    to.leaf = leaf;
    to.path = path;
    exists = sys.FstatAt(to.dir, to.leaf.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
    // A missing target is an answer, not an error.
    if (!exists) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
  }
  return ELOOP;
}
