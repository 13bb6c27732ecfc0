#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include "console.h"

// The console of Windows: a screen buffer that the console API clears, or a
// pipe or a file.

namespace {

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

}  // namespace

bool console_can_clear() { return _isatty(_fileno(stdout)) != 0; }

void clear_console() {
  if (!console_can_clear()) {
    return;
  }
  // What was written so far reaches the buffer before it is blanked.
  std::cout.flush();
  clear_screen_buffer();
}

bool console_takes_utf8() { return GetConsoleOutputCP() == CP_UTF8; }

std::string_view end_of_input_keys() { return "Ctrl-Z and Enter"; }

ComputerLevel console_computer_level(ComputerLevel standing) { return standing; }
