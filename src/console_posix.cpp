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

bool console_takes_utf8() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
    const char* locale = std::getenv(variable);
    if (locale != nullptr && *locale != '\0') {
      return locale_names_utf8(locale);
    }
  }
  return false;
}

ComputerLevel console_computer_level(ComputerLevel standing) { return standing; }
