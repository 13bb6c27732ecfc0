#pragma once

// What the consoles that clear with escape sequences share: a POSIX
// terminal and the terminal of the web page. console.cpp defines it,
// and clears both.

// Returns true when type, a terminal type as TERM names it, can move the
// cursor. None (nullptr), an empty type, or "dumb" (an editor's shell
// buffer, a serial line) shows escape sequences as garbage.
bool terminal_type_can_clear(const char* type);

// Returns true when locale, a locale's name as LC_ALL, LC_CTYPE or LANG
// gives it (such as "en_GB.UTF-8"), names UTF-8 as its character set, in
// any case, with or without the hyphen.
bool locale_names_utf8(const char* locale);
