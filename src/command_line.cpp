#include "command_line.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "computer.h"
#include "console.h"
#include "game.h"
#include "moves.h"

namespace {

// What --help writes.
constexpr std::string_view kUsage =
    "Usage: tictactoe [--play-on] [--computer LEVEL]\n"
    "       tictactoe --help | --version\n"
    "\n"
    "Plays one game of noughts and crosses at the console. Choose from the menu\n"
    "to play against the computer or against a second person at the same\n"
    "keyboard, then name the cell for each move by its number, 1 to 9, row by\n"
    "row from the top left. The end of input ends the game: Ctrl-D at a Linux\n"
    "or macOS terminal, Ctrl-Z and Enter in a Windows console.\n"
    "\n"
    "Options:\n"
    "  --play-on         play games in a row, with the score after each, until\n"
    "                    you leave\n"
    "  --computer LEVEL  how the computer plays against you: easy (at random,\n"
    "                    the default), medium (takes a win, else blocks yours)\n"
    "                    or impossible (never loses); also --computer=LEVEL\n"
    "  --help            show this help and exit\n"
    "  --version         show the name and version and exit\n";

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

// Writes the line that refuses a choice of level, what is wrong followed by
// the levels, to standard error; returns the exit status of a usage error.
int refuse_level(const std::string& wrong) {
  std::cerr << "tictactoe: " + wrong + "easy, medium or impossible\n";
  return 2;
}

// The option that names the computer's level, as --computer LEVEL or
// --computer=LEVEL.
constexpr std::string_view kComputer = "--computer";

// The option that plays games in a row.
constexpr std::string_view kPlayOn = "--play-on";

// Takes the options of a game, argv[1] to argv[argc - 1], into
// computer_level and play_on; returns 0, or the exit status of a usage
// error after saying what is wrong.
int take_game_options(int argc, const char* const* argv, bool& play_on) {
  bool chosen = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    std::string_view level;
    if (argument == kPlayOn && !play_on) {
      play_on = true;
      continue;
    }
    if (argument == kComputer && index + 1 < argc) {
      level = argv[++index];
    } else if (argument.substr(0, kComputer.size() + 1) == "--computer=") {
      level = argument.substr(kComputer.size() + 1);
    } else if (argument != kComputer) {
      return refuse(argument);
    }
    if (chosen) {
      return refuse_level("--computer is given twice; it takes one level: ");
    }
    if (level.empty()) {
      return refuse_level("--computer needs a level: ");
    }
    const std::optional<ComputerLevel> named = level_named(level);
    if (!named) {
      return refuse_level("unknown level '" + std::string(level) + "'; --computer takes ");
    }
    computer_level = *named;
    chosen = true;
  }
  return 0;
}

}  // namespace

int run_command_line(int argc, const char* const* argv) {
  // A host that calls main with no arguments at all (argc 0, as the web
  // page's does) asks for the game, as a command with none does.
  if (argc <= 1) {
    return play_from_menu();
  }
  const std::string_view option = argv[1];
  if (option == "--help" || option == "--version") {
    if (argc > 2) {
      return refuse(argv[2]);
    }
    return exit_status_of(option == "--help" ? write_usage : write_version);
  }
  bool play_on = false;
  const int refused = take_game_options(argc, argv, play_on);
  if (refused != 0) {
    return refused;
  }
  return play_on ? play_on_from_menu() : play_from_menu();
}
