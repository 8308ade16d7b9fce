#pragma once

#include <string>
#include <string_view>

#include "sys_calls.h"

// The host path a DOS-style name stands for on a case-sensitive file system. Relative names
// start at `cwd` (absolute and free of links, as GetDir gives it), absolute names at "/".
// A name that exists as written is taken as it is, with one call. Otherwise each component is
// the entry of that exact name when there is one, else of the entries that match it ignoring
// ASCII case the one in lower case, else the first in byte order (`Games` and `games`: typed
// `GAMES` finds `games`); with no match it stays as written, so a new file can be created.
// "." is skipped and ".." goes to the parent of the real directory, as on the host. "/"
// separates; "\" is an ordinary character.
std::string ResolveDosPath(SysCalls& sys, std::string_view cwd, std::string_view name);

// `name` joined to `cwd` as written, "." and repeated separators dropped; empty when the name
// holds "..", whose meaning depends on links.
std::string JoinedAsWritten(std::string_view cwd, std::string_view name);
