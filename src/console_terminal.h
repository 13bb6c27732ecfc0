#pragma once

// What the consoles that clear with escape sequences share: a POSIX
// terminal and the terminal of the web page. console.cpp defines it,
// and clears both.

// Returns true when type, a terminal type as TERM names it, can move the
// cursor. None (nullptr), an empty type, or "dumb" (an editor's shell
// buffer, a serial line) shows escape sequences as garbage.
bool terminal_type_can_clear(const char* type);
