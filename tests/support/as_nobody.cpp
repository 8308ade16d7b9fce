/*
 * Runs a callable without root's rights, forking a child if needed whose exit status carries the
 * result.
 */
#include "as_nobody.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

int AsNobody(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    // setuid comes last: it gives up the right to change groups.
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(126);
    _exit(body() & 0x7F);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == 126 ? -1 : code;
}
