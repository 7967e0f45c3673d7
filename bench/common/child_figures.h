// Figures measured in a child process: benchmarks that need a fresh process per run (a first
// map entry, a game's heap from its start) fork, let the child measure, and read back one
// plain struct of figures through a pipe.
#pragma once

#include <cstddef>
#include <functional>

namespace bench {

// Forks; the child runs `child(fd)`, which writes the `size` bytes of its figures to `fd` and
// ends the process (a return ends it with 127). The parent reads them into `figures` and waits
// for the child. False when the pipe or fork fails or the child ends before writing them all.
bool ReadChildFigures(void* figures, size_t size, const std::function<void(int fd)>& child);

}  // namespace bench
