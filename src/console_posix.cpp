#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console.h"
#include "console_terminal.h"

// The console of Linux and the other POSIX systems: a terminal that takes
// escape sequences, or a pipe or a file.

namespace {

// Returns true when TERM names a terminal type that can move the cursor. An
// unset or empty TERM, or "dumb" (an editor's shell buffer, a serial line),
// shows escape sequences as garbage.
bool terminal_type_can_clear() {
  const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
  return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

}  // namespace

bool console_is_terminal() { return isatty(STDOUT_FILENO) != 0; }

bool console_can_clear() { return console_is_terminal() && terminal_type_can_clear(); }

void clear_console() {
  if (console_can_clear()) {
    write_terminal_clear();
  }
}
