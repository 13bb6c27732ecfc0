#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>

#include "console.h"
#include "console_terminal.h"

// What every platform's console shares: the writes, what happens when one
// fails, and the rule and the escape sequences that clear a terminal. Each
// platform's own file says whether the console can be cleared; Windows's
// also clears it, through the console API.

namespace {

// Held through each write to standard output while another thread may end
// the program (share_output). Never destroyed: the program may end, from
// that thread, while the game's waits for it.
// NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cert-err58-cpp): kept to the end, made before main
std::mutex* const output_lock = new std::mutex;
std::atomic<bool> output_shared{false};

// Returns the lock of a write to standard output, held where another
// thread may end the program; a game alone at its console takes none.
std::unique_lock<std::mutex> output_held() {
  std::unique_lock<std::mutex> lock(*output_lock, std::defer_lock);
  if (output_shared) {
    lock.lock();
  }
  return lock;
}

// Makes every later write to standard output that fails throw
// std::ios_base::failure.
void stop_at_failed_write() { std::cout.exceptions(std::ios::badbit); }

// Writes one line to standard error saying that the game could not be
// written, with the system's reason for the failure that errno holds.
void report_failed_write() {
  const int reason = errno;
  // Standard error is tied to standard output, which it flushes first: that
  // flush fails again, and must not throw.
  std::cout.exceptions(std::ios::goodbit);
  // The line goes out in one write, whole even where others share the stream.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
  std::cerr << std::string("tictactoe: cannot write the game: ") + std::strerror(reason) + '\n';
}

}  // namespace

int exit_status_of(void (*write)()) {
  try {
    stop_at_failed_write();
    write();
    // Any other error passes this frame by unhandled: the compiler's type
    // test has a branch for it that is never entered, hence not counted.
  } catch (const std::ios_base::failure&) {  // GCOVR_EXCL_BR_LINE
    report_failed_write();
    return 1;
  }
  return 0;
}

bool terminal_type_can_clear(const char* type) {
  return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

bool locale_names_utf8(const char* locale) {
  std::string name(locale);
  for (char& character : name) {
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

#ifndef _WIN32
// A POSIX terminal and the web page's terminal clear alike, with escape
// sequences.
void clear_console() {
  if (!console_can_clear()) {
    return;
  }
  // ESC [ H: moves the cursor to the top left corner.
  constexpr std::string_view kCursorHome = "\x1b[H";
  // ESC [ 2 J: erases the visible screen, leaving the scrollback alone.
  constexpr std::string_view kEraseScreen = "\x1b[2J";
  const std::unique_lock<std::mutex> lock = output_held();
  std::cout << kCursorHome << kEraseScreen << std::flush;
}

std::string_view end_of_input_keys() { return "Ctrl-D"; }
#endif

void write_text(std::string_view text) {
  const std::unique_lock<std::mutex> lock = output_held();
  std::cout << text << std::flush;
}

void write_line(std::string_view text) {
  // Straight into the stream's buffer: formatted insertions of the text and
  // of the line end would check the stream's state twice more, on every
  // line of every drawing. A part that the buffer refuses makes the stream
  // bad, as an insertion would, and is not flushed: a flush may well
  // succeed after it, with nothing left to write.
  bool whole = false;
  {
    const std::unique_lock<std::mutex> lock = output_held();
    std::streambuf* out = std::cout.rdbuf();
    const auto size = static_cast<std::streamsize>(text.size());
    whole = out->sputn(text.data(), size) == size && out->sputc('\n') == '\n';
    if (whole) {
      std::cout.flush();
    }
  }
  if (!whole) {
    std::cout.setstate(std::ios::badbit);
  }
}

// What is shown comes before what is said, as console.h has them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void end_from_aside(std::string_view shown, std::string_view said, int status) {
  // Held to the end: the game's next write waits for good.
  output_lock->lock();
  std::cout << '\n' << shown << std::flush;
  if (!said.empty()) {
    std::cerr << "tictactoe: " + std::string(said) + '\n' << std::flush;
  }
  // Not _Exit: the program's own ends (its streams, a coverage count's
  // record) are kept, while the game's thread waits.
  std::exit(
      status);  // NOLINT(concurrency-mt-unsafe): the game's thread waits for a write or a read
}

void share_output(bool shared) { output_shared = shared; }
