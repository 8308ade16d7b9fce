#pragma once

#include <sys/types.h>

// An Xvfb of our own for machines without a display, stopped when the bench ends. It sets
// DISPLAY and nothing else: the programs choose how to present as they would for a user.
class OwnXvfb {
public:
  OwnXvfb() = default;
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;
  ~OwnXvfb();
  bool Start();

private:
  pid_t pid_ = -1;
};
