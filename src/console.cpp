#include "console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Clears standard output's console screen buffer as the command
// interpreter's cls does: every cell of the whole buffer, the lines scrolled
// out of the window included, becomes a blank in the buffer's current
// colours, and the cursor goes to the top left corner. Does nothing more
// when standard output is not a console or a call fails.
void clear_screen_buffer() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO buffer;
  if (GetConsoleScreenBufferInfo(out, &buffer) == 0) {
    return;
  }
  const COORD top_left{0, 0};
  const auto cells = static_cast<DWORD>(buffer.dwSize.X) * static_cast<DWORD>(buffer.dwSize.Y);
  DWORD filled = 0;
  if (FillConsoleOutputCharacterA(out, ' ', cells, top_left, &filled) != 0 &&
      FillConsoleOutputAttribute(out, buffer.wAttributes, cells, top_left, &filled) != 0) {
    SetConsoleCursorPosition(out, top_left);
  }
}
#else
// ESC [ H: moves the cursor to the top left corner.
constexpr std::string_view kCursorHome = "\x1b[H";
// ESC [ 2 J: erases the visible screen, leaving the scrollback alone.
constexpr std::string_view kEraseScreen = "\x1b[2J";

// Returns true when TERM names a terminal type that can move the cursor. An
// unset or empty TERM, or "dumb" (an editor's shell buffer, a serial line),
// shows escape sequences as garbage.
bool terminal_type_can_clear() {
  const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
  return type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}
#endif

}  // namespace

void stop_at_failed_write() { std::cout.exceptions(std::ios::badbit); }

void report_failed_write() {
  const int reason = errno;
  // Standard error is tied to standard output, which it flushes first: that
  // flush fails again, and must not throw.
  std::cout.exceptions(std::ios::goodbit);
  // The line goes out in one write, whole even where others share the stream.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread
  std::cerr << std::string("tictactoe: cannot write the game: ") + std::strerror(reason) + '\n';
}

void write_text(std::string_view text) { std::cout << text << std::flush; }

void write_line(std::string_view text) {
  // Straight into the stream's buffer: formatted insertions of the text and
  // of the line end would check the stream's state twice more, on every
  // line of every drawing. A part that the buffer refuses makes the stream
  // bad, as an insertion would: a flush may well succeed after it, with
  // nothing left to write.
  std::streambuf* out = std::cout.rdbuf();
  const auto size = static_cast<std::streamsize>(text.size());
  if (out->sputn(text.data(), size) != size || out->sputc('\n') != '\n') {
    std::cout.setstate(std::ios::badbit);
  }
  std::cout.flush();
}

bool console_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

bool console_can_clear() {
#ifdef _WIN32
  return console_is_terminal();
#else
  return console_is_terminal() && terminal_type_can_clear();
#endif
}

void clear_console() {
  if (!console_can_clear()) {
    return;
  }
#ifdef _WIN32
  // What was written so far reaches the buffer before it is blanked.
  std::cout.flush();
  clear_screen_buffer();
#else
  std::cout << kCursorHome << kEraseScreen << std::flush;
#endif
}
