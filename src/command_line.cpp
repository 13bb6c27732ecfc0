#include "command_line.h"

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "computer.h"
#include "console.h"
#include "game.h"
#include "moves.h"
#include "network_game.h"
#include "peer_protocol.h"

namespace {

// What --help writes.
constexpr std::string_view kUsage =
    "Usage: tictactoe [--play-on] [--computer LEVEL]\n"
    "       tictactoe [--play-on] --host [PORT]\n"
    "       tictactoe [--play-on] --join HOST[:PORT] CODE\n"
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
    "  --host [PORT]     play a friend at another machine: wait for them on\n"
    "                    PORT (41414 unless told), showing the line they type\n"
    "  --join HOST[:PORT] CODE\n"
    "                    join the friend's game that --host shows, with its code\n"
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

// The options that play games in a row, and over the network.
constexpr std::string_view kPlayOn = "--play-on";
constexpr std::string_view kHost = "--host";
constexpr std::string_view kJoin = "--join";

// What the command line asks of a game, beyond the computer's level.
struct GameOptions {
  bool play_on = false;
  bool level_chosen = false;
  bool host = false;
  unsigned port = kDefaultPort;
  std::optional<JoinTarget> join;
  std::string code;
};

// Writes the line that refuses a use of the network's options, what is
// wrong, to standard error; returns the exit status of a usage error.
int refuse_network(const std::string& wrong) {
  std::cerr << "tictactoe: " + wrong + "; try 'tictactoe --help'\n";
  return 2;
}

// Takes --host and the port after it, if any, at argv[index], moving index
// past them; returns 0, or the exit status of a usage error.
int take_host(int argc, const char* const* argv, int& index, GameOptions& options) {
  if (options.host || options.join) {
    return refuse_network("--host and --join are each given once, and not both");
  }
  options.host = true;
  if (index + 1 < argc && argv[index + 1][0] != '-') {
    const std::optional<unsigned> port = parse_port(argv[++index], true);
    if (!port) {
      return refuse_network("--host takes a port, 0 to 65535, not '" + std::string(argv[index]) +
                            "'");
    }
    options.port = *port;
  }
  return 0;
}

// Takes --join, the host and the code after it, at argv[index], moving
// index past them; returns 0, or the exit status of a usage error.
int take_join(int argc, const char* const* argv, int& index, GameOptions& options) {
  if (options.host || options.join) {
    return refuse_network("--host and --join are each given once, and not both");
  }
  if (index + 2 >= argc) {
    return refuse_network("--join needs the host and the code that --host shows");
  }
  options.join = parse_join_target(argv[++index]);
  if (!options.join) {
    return refuse_network("--join takes HOST or HOST:PORT, not '" + std::string(argv[index]) + "'");
  }
  options.code = argv[++index];
  return 0;
}

// Takes the computer's level from the option at argv[index] (and the
// level after it, moving index past it) into computer_level; returns 0,
// or the exit status of a usage error after saying what is wrong.
int take_level(int argc, const char* const* argv, int& index, GameOptions& options) {
  const std::string_view argument = argv[index];
  std::string_view level;
  if (argument == kComputer && index + 1 < argc) {
    level = argv[++index];
  } else if (argument != kComputer) {
    level = argument.substr(kComputer.size() + 1);
  }
  if (options.level_chosen) {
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
  options.level_chosen = true;
  return 0;
}

// Takes the options of a game, argv[1] to argv[argc - 1], into
// computer_level and options; returns 0, or the exit status of a usage
// error after saying what is wrong.
int take_game_options(int argc, const char* const* argv, GameOptions& options) {
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    int refused = 0;
    if (argument == kPlayOn && !options.play_on) {
      options.play_on = true;
    } else if (argument == kHost) {
      refused = take_host(argc, argv, index, options);
    } else if (argument == kJoin) {
      refused = take_join(argc, argv, index, options);
    } else if (argument == kComputer || argument.substr(0, kComputer.size() + 1) == "--computer=") {
      refused = take_level(argc, argv, index, options);
    } else {
      refused = refuse(argument);
    }
    if (refused != 0) {
      return refused;
    }
  }
  if (options.level_chosen && (options.host || options.join)) {
    return refuse_network("--computer plays the computer; --host and --join play a friend");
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
  GameOptions options;
  const int refused = take_game_options(argc, argv, options);
  if (refused != 0) {
    return refused;
  }
  if (options.host) {
    return host_game(options.port, options.play_on);
  }
  if (options.join) {
    return join_game(*options.join, options.code, options.play_on);
  }
  return options.play_on ? play_on_from_menu() : play_from_menu();
}
