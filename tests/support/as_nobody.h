#pragma once

#include <functional>

// Root ignores file modes, so a test of a read-only file or directory runs its code as an
// unprivileged user: in a child process that takes the ids of "nobody" when the test runs as
// root, or in-process otherwise. Returns what `body` returned (0..125), or -1 when no
// unprivileged user could be had (the caller skips). The child shares nothing back but that
// number; `body` must not use GoogleTest's assertions.
int AsNobody(const std::function<int()>& body);
