#pragma once

#include <functional>
#include <string>
#include <vector>

// Keeps whole runs of the editor from changing anything outside their temporary directory.
// The editor's PATH command may name any directory of the machine, and a run may save there;
// while confinement is on, the process's own calls that would create, truncate, open for
// writing, rename or remove a file outside `root` fail with EACCES instead. Such a refusal is
// the user's doing when it aims at the game directory the program shows (`gameDirectory`,
// in the host's form); any other one is recorded as an escape.
//
// The calls are caught by defining the C library's entry points in the executable that links
// confine.cpp; a binary that links it must not rely on them being the C library's own.
void BeginConfinement(std::string root, std::function<std::string()> gameDirectory);
void EndConfinement();
// The recorded escapes since BeginConfinement, each as "call path".
std::vector<std::string> Escapes();
