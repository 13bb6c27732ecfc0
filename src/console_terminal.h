#pragma once

// What the consoles that clear with escape sequences share: a POSIX
// terminal and the terminal of the web page. console.cpp defines it.

// Writes the sequences that move the cursor to the top left corner and
// erase the visible screen, and flushes them.
void write_terminal_clear();
