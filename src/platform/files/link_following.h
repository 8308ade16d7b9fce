#pragma once

#include <sys/stat.h>

#include "descriptor.h"

// Follows the link at `at`, link after link, to what it leads to at last: `to` gets the
// directory (opened into `dir` where it is another) and the name there, `st` and `exists`
// what is there (a name that leads into nothing is not there). 0, or the errno that stops the
// way: ENOENT where a directory on it is missing, ELOOP for a loop.
int FollowLinks(SysCalls& sys, const Place& at, Descriptor& dir, Place& to, struct stat& st,
                bool& exists);
