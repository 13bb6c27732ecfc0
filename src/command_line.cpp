#include "command_line.h"

#include <iostream>
#include <string>
#include <string_view>

#include "console.h"
#include "game.h"

namespace {

// What --help writes.
constexpr std::string_view kUsage =
    "Usage: tictactoe [--help | --version]\n"
    "\n"
    "Plays one game of noughts and crosses at the console. Choose from the menu\n"
    "to play against the computer or against a second person at the same\n"
    "keyboard, then name the cell for each move by its number, 1 to 9, row by\n"
    "row from the top left. The end of input ends the game: Ctrl-D at a Linux\n"
    "or macOS terminal, Ctrl-Z and Enter in a Windows console.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the name and version and exit\n";

// What --version writes: the name and the version that the build gives.
constexpr std::string_view kVersion = "tictactoe " TICTACTOE_VERSION;

void write_usage() { write_text(kUsage); }

void write_version() { write_line(kVersion); }

// Writes the line that refuses argument, naming it, to standard error;
// returns the exit status of a usage error.
int refuse(std::string_view argument) {
  // One write, so that the line stays whole.
  std::cerr << "tictactoe: unexpected argument '" + std::string(argument) +
                   "'; try 'tictactoe --help'\n";
  return 2;
}

}  // namespace

int run_command_line(int argc, const char* const* argv) {
  // A host that calls main with no arguments at all (argc 0, as the web
  // page's does) asks for the game, as a command with none does.
  if (argc <= 1) {
    return play_from_menu();
  }
  const std::string_view option = argv[1];
  const bool known = option == "--help" || option == "--version";
  if (!known || argc > 2) {
    return refuse(known ? argv[2] : option);
  }
  return exit_status_of(option == "--help" ? write_usage : write_version);
}
