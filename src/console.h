#pragma once

#include <string_view>

#include "computer.h"

// What the game asks of its console. Each platform's console is a file of
// its own behind this header: console_posix.cpp, console_windows.cpp, and
// console_web.cpp, which also gives standard input and output to its host;
// console.cpp holds what they share. Every write flushes standard output
// at once, so that a prompt is on the screen before the read that follows
// it, and is whole: the thread of a game over the network, which may end
// the program, writes between two of them (end_from_aside).

// Runs write with every failed write to standard output (a full device, a
// closed descriptor, an I/O error) stopping it, from the write or the flush
// where the stream went bad, so that a game whose text cannot be written
// stops there and reads nothing more. Returns the exit status: 0, or 1 when
// its text could not be written, after a line on standard error that says
// why.
int exit_status_of(void (*write)());

// Writes text with no line end: a prompt whose entry is typed after it.
void write_text(std::string_view text);

// Writes text and a line end: a message line or a line of the drawing.
void write_line(std::string_view text);

// Ends the program with status from another thread than the game's, which
// may be writing or waiting for a read: once no write of the game's is
// under way, writes a line end and shown to standard output, and said
// (where not empty) after "tictactoe: " as a line to standard error; the
// game writes nothing more.
[[noreturn]] void end_from_aside(std::string_view shown, std::string_view said, int status);

// Makes each write wait for end_from_aside, from the start of the thread
// that may call it (shared true) to its end: a game alone at its console
// writes with no wait.
void share_output(bool shared);

// Returns true when the console can be cleared: on Windows whenever
// standard output is a console; elsewhere when it is a terminal whose TERM
// names a type that moves the cursor (set, not empty and not "dumb").
bool console_can_clear();

// Clears the console when it can be cleared; writes nothing otherwise, so
// that a pipe, a file or a dumb terminal gets only the game's text.
void clear_console();

// Returns true when the console shows text in UTF-8: on Windows when its
// output code page is UTF-8's; on the web always; elsewhere when the
// locale that LC_ALL, LC_CTYPE or LANG names (the first that is set) is a
// UTF-8 one.
bool console_takes_utf8();

// Returns the keys that end the input at this console, as its player
// presses them: "Ctrl-D", or "Ctrl-Z and Enter" in a Windows console.
std::string_view end_of_input_keys();

// Returns the computer's level for a game against the computer that starts
// now: the level that the console's host has chosen (on the web, the page's
// control), or standing, the command line's, where it has chosen none, as
// on every other platform.
ComputerLevel console_computer_level(ComputerLevel standing);
