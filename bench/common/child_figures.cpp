/*
 * Passes a block of raw bytes from a forked child to its parent through a pipe.
 */
#include "bench/common/child_figures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

bool ReadChildFigures(void* figures, size_t size, const std::function<void(int fd)>& child) {
  int out[2];
  if (pipe(out) != 0) return false;
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  if (pid == 0) {
    close(out[0]);
    child(out[1]);
    _exit(127);
  }
  // While the parent held this end open, read would never see end of file from a child that wrote
  // nothing.
  close(out[1]);
  const bool got = read(out[0], figures, size) == static_cast<ssize_t>(size);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got;
}

}  // namespace bench
