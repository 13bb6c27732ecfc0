// Runs the program once per input, as a user runs it: the input is all that
// standard input delivers, from the mode entry at the menu through the
// chosen game, or through games in a row (--play-on) for half of the
// inputs. Afterwards the board and the last words written must agree with
// the rules, and games in a row must have ended with their final score.
// The clock that the computer's draw reads stands still at a second made
// from the input's bytes, and the computer's level is chosen by them too,
// so an input plays the same game at the same level each time it is run: a
// failure found in a game against the computer replays from the saved
// input. At impossible, a game that X wins stops the run.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board.h"
#include "computer.h"
#include "game.h"
#include "moves.h"
#include "test_clock.h"

namespace {

// An output buffer that discards everything but the last few characters.
class TailBuffer : public std::streambuf {
 public:
  // Returns the last characters written, oldest first.
  [[nodiscard]] const std::string& tail() const { return tail_; }

 protected:
  int_type overflow(int_type ch) override {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      tail_.push_back(traits_type::to_char_type(ch));
      if (tail_.size() > kKept) {
        tail_.erase(0, tail_.size() - kKept);
      }
    }
    return traits_type::not_eof(ch);
  }

 private:
  static constexpr std::size_t kKept = 64;
  std::string tail_;
};

// Returns true when text ends with suffix.
bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Stops the run when a rule of the game does not hold.
void require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

// Returns the second that the input's bytes stand for: their FNV-1a hash,
// so that inputs alike but for one byte start the computer's draw apart.
std::time_t second_of(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kOffsetBasis = 2166136261U;
  constexpr std::uint32_t kPrime = 16777619U;
  std::uint32_t hash = kOffsetBasis;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ data[i]) * kPrime;
  }
  return static_cast<std::time_t>(hash);
}

// Returns the level that the input's hash chooses, each level for a third
// of the hashes.
ComputerLevel level_of(std::time_t second) {
  constexpr std::array<ComputerLevel, 3> kLevels = {ComputerLevel::easy, ComputerLevel::medium,
                                                    ComputerLevel::impossible};
  return kLevels.at(static_cast<std::uint32_t>(second) % kLevels.size());
}

// Returns true when the input's hash has the program play games in a row,
// for half of the hashes, apart from the bits that choose the level.
bool plays_on(std::time_t second) { return (static_cast<std::uint32_t>(second) >> 16U & 1U) != 0; }

// Checks the board and the last words after games in a row have ended: the
// board as play leaves it, and the final score on the last line.
void check_games_in_a_row(const std::string& tail) {
  const int crosses = count_board('X');
  const int noughts = count_board('O');
  require(crosses + noughts + count_board(' ') == 9);
  require(crosses == noughts || crosses == noughts + 1);
  const std::size_t last_line = tail.rfind('\n', tail.size() - 2);
  const std::string final_score = "Final score: X ";
  require(tail.compare(last_line == std::string::npos ? 0 : last_line + 1, final_score.size(),
                       final_score) == 0);
  require(ends_with(tail, "\n"));
}

// Checks the board and the last words after the menu has returned.
void check_end(const std::string& tail) {
  if (ends_with(tail, "Please Select Valid Game Mode.\n")) {
    require(count_board(' ') == 9);  // No game was played.
    return;
  }
  const int crosses = count_board('X');
  const int noughts = count_board('O');
  require(crosses + noughts + count_board(' ') == 9);
  require(crosses == noughts || crosses == noughts + 1);
  switch (check_winner()) {
    case 'X':
      if (ends_with(tail, " Won The Game!\n")) {  // The person beat the computer.
        require(computer_level != ComputerLevel::impossible);
      } else {
        require(ends_with(tail, "Won The Game.\n"));
      }
      break;
    case 'O': require(ends_with(tail, "Won The Game.\n")); break;
    case 'D': require(ends_with(tail, "Game is Draw.\n")); break;
    default:  // Input ended while a name or a position was asked for.
      require(ends_with(tail, ":\n") || ends_with(tail, ";\n"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  board.fill(' ');
  const std::time_t second = second_of(data, size);
  set_clock(second);
  computer_level = level_of(second);
  std::istringstream input(std::string(data, data + size));
  TailBuffer output;
  std::streambuf* saved_in = std::cin.rdbuf(input.rdbuf());
  std::streambuf* saved_out = std::cout.rdbuf(&output);
  std::cin.clear();
  const bool in_a_row = plays_on(second);
  if (in_a_row) {
    play_on_from_menu();
  } else {
    play_from_menu();
  }
  std::cin.rdbuf(saved_in);
  std::cout.rdbuf(saved_out);
  if (in_a_row) {
    check_games_in_a_row(output.tail());
  } else {
    check_end(output.tail());
  }
  return 0;
}
