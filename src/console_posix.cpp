#include <unistd.h>

#include <cstdlib>

#include "console.h"
#include "console_terminal.h"

// The console of Linux and the other POSIX systems: a terminal that takes
// escape sequences, or a pipe or a file.

bool console_can_clear() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
  return isatty(STDOUT_FILENO) != 0 && terminal_type_can_clear(std::getenv("TERM"));
}

ComputerLevel console_computer_level(ComputerLevel standing) { return standing; }
