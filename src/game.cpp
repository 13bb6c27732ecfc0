#include "game.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "board.h"
#include "moves.h"

namespace {

#ifndef _WIN32
// ESC [ H: moves the cursor to the top left corner.
constexpr const char* kCursorHome = "\x1b[H";
// ESC [ 2 J: erases the visible screen, leaving the scrollback alone.
constexpr const char* kEraseScreen = "\x1b[2J";
#endif

// Returns true when standard output is a terminal rather than a pipe or file.
bool stdout_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return isatty(STDOUT_FILENO) != 0;
#endif
}

// Clears the console before a board is drawn. At a terminal the screen is
// erased and the scrollback kept; to a pipe or a file nothing is written.
void clear_console() {
  if (!stdout_is_terminal()) {
    return;
  }
#ifdef _WIN32
  // The Windows command interpreter's own clear command.
  std::system("cls");  // NOLINT(cert-env33-c,concurrency-mt-unsafe)
#else
  std::cout << kCursorHome << kEraseScreen << std::flush;
#endif
}

// Returns true when standard input has ended, after writing one line end so
// that whatever comes next starts on a fresh line.
bool input_ended() {
  if (!std::cin.fail()) {
    return false;
  }
  std::cout << "\n" << std::flush;
  return true;
}

// Writes prompt and reads one word into name; returns false when input ended.
bool read_name(const char* prompt, std::string& name) {
  std::cout << prompt << std::flush;
  std::cin >> name;
  return !input_ended();
}

// Starts a pass: clears the console, draws the board, returns true when X is
// to move (as many X cells as O cells).
bool start_pass() {
  clear_console();
  show_board();
  return count_board('X') == count_board('O');
}

// Draws the winning board on a cleared console, then writes the win message.
void announce_win(const std::string& message) {
  clear_console();
  show_board();
  std::cout << message << "\n" << std::flush;
}

// Writes the draw message below the last entry, with no new drawing.
void announce_draw() { std::cout << "Game is Draw.\n" << std::flush; }

}  // namespace

void computer_vs_player() {
  std::string name;
  if (!read_name("Enter Your Name:", name)) {
    return;
  }
  for (;;) {
    if (start_pass()) {
      std::cout << name << " 's Turn.\n" << std::flush;
      get_x_player_choice();
      if (input_ended()) {
        return;
      }
    } else {
      get_computer_choice();
    }
    switch (check_winner()) {
      case 'X': announce_win(name + " Won The Game!"); return;
      case 'O': announce_win("Computer Won The Game."); return;
      case 'D': announce_draw(); return;
      default: break;
    }
  }
}

void player_vs_player() {
  std::string x_name;
  std::string o_name;
  if (!read_name("Enter X Player Name:", x_name) || !read_name("Enter O Player Name;", o_name)) {
    return;
  }
  for (;;) {
    if (start_pass()) {
      std::cout << x_name << "'s Turn.\n" << std::flush;
      get_x_player_choice();
    } else {
      std::cout << o_name << "'s Turn.\n" << std::flush;
      get_o_player_choice();
    }
    if (input_ended()) {
      return;
    }
    switch (check_winner()) {
      case 'X': announce_win(x_name + "Won The Game."); return;
      case 'O': announce_win(o_name + "Won The Game."); return;
      case 'D': announce_draw(); return;
      default: break;
    }
  }
}
