#pragma once

#include <string>
#include <string_view>

// The host path a DOS-style name stands for on a case-sensitive file system. Relative names
// start at `cwd` (absolute, in the host's form), absolute names at "/". Each component is the
// entry of that exact name when there is one, else the single entry that matches it ignoring
// ASCII case; with no match, or two and neither exact, the component stays as written (so a
// new file can be created, and an ambiguous name opens nothing). "." and ".." are taken
// lexically. "/" separates components; "\" is an ordinary character.
std::string ResolveDosPath(std::string_view cwd, std::string_view name);
