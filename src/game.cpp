#include "game.h"

#include <iostream>
#include <limits>
#include <string>

#include "board.h"
#include "console.h"
#include "moves.h"
#include "score.h"

// The steps that a game over the network shares (game.h tells each).

bool input_ended() {
  if (!std::cin.fail()) {
    return false;
  }
  write_line("");
  return true;
}

bool read_name(std::string_view prompt, std::string& name) {
  write_text(prompt);
  std::cin >> name;
  return !input_ended();
}

bool start_pass() {
  clear_console();
  show_board();
  return count_board('X') == count_board('O');
}

void announce_win(const std::string& message) {
  clear_console();
  show_board();
  write_line(message);
}

void announce_draw() { write_line("Game is Draw."); }

namespace {

// Writes the mode menu, reads the mode and plays one game in it, or answers
// anything but 1 or 2 with one message.
void play_chosen_mode() {
  write_line("1. Computer VS Player.");
  write_line("2. Player VS Player.");
  write_line("Select Game Mode.");
  int mode = 0;
  if (!(std::cin >> mode)) {
    mode = 0;  // No number, or no input at all: not a mode.
  }
  if (mode == 1) {
    computer_vs_player();
  } else if (mode == 2) {
    player_vs_player();
  } else {
    write_line("Please Select Valid Game Mode.");
  }
}

// Plays games from the mode menu, one after another, each on a cleared
// console and a fresh board, with the score after each, until the player
// leaves or standard input ends; then writes the final score.
void play_games_in_a_row() {
  Score score;
  for (bool first = true;; first = false) {
    if (!first) {
      clear_console();
      clear_board();
    }
    play_chosen_mode();
    count_outcome(score, check_winner());
    if (!after_the_game()) {
      break;
    }
    write_line(score_line(score, console_takes_utf8()));
    if (!play_again()) {
      break;
    }
  }
  write_line("Final score: " + score_line(score, console_takes_utf8()));
}

}  // namespace

bool after_the_game() {
  if (std::cin.eof()) {
    return false;
  }
  std::cin.clear();
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return !std::cin.eof();
}

bool play_again() {
  const std::string ask = "Press Enter to play again; to leave, type q and Enter, or " +
                          std::string(end_of_input_keys()) + ".";
  for (;;) {
    write_line(ask);
    std::string line;
    if (!std::getline(std::cin, line)) {
      return false;
    }
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
      return true;
    }
    if (line[first] == 'q' || line[first] == 'Q') {
      return false;
    }
  }
}

void computer_vs_player() {
  computer_level = console_computer_level(computer_level);
  std::string name;
  if (!read_name("Enter Your Name:", name)) {
    return;
  }
  for (;;) {
    if (start_pass()) {
      write_line(name + " 's Turn.");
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
  if (!read_name(kXNamePrompt, x_name) || !read_name(kONamePrompt, o_name)) {
    return;
  }
  for (;;) {
    if (start_pass()) {
      write_line(x_name + std::string(kTurnAfterName));
      get_x_player_choice();
    } else {
      write_line(o_name + std::string(kTurnAfterName));
      get_o_player_choice();
    }
    if (input_ended()) {
      return;
    }
    switch (check_winner()) {
      case 'X': announce_win(x_name + std::string(kWinAfterName)); return;
      case 'O': announce_win(o_name + std::string(kWinAfterName)); return;
      case 'D': announce_draw(); return;
      default: break;
    }
  }
}

int play_from_menu() { return exit_status_of(play_chosen_mode); }

int play_on_from_menu() { return exit_status_of(play_games_in_a_row); }
