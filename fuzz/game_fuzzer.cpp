// Plays one whole game per input: a first byte of '1' chooses the game
// against the computer, anything else the two-player game; the remaining
// bytes are everything standard input delivers. After each game the board
// and the game's last words must agree with the rules.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board.h"
#include "game.h"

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

// Checks the board and the game's last words after a game has returned.
void check_end(const std::string& tail) {
  const int crosses = count_board('X');
  const int noughts = count_board('O');
  require(crosses + noughts + count_board(' ') == 9);
  require(crosses == noughts || crosses == noughts + 1);
  switch (check_winner()) {
    case 'X':
      require(ends_with(tail, " Won The Game!\n") || ends_with(tail, "Won The Game.\n"));
      break;
    case 'O': require(ends_with(tail, "Won The Game.\n")); break;
    case 'D': require(ends_with(tail, "Game is Draw.\n")); break;
    default:  // Input ended while a name or a position was asked for.
      require(ends_with(tail, ":\n") || ends_with(tail, ";\n"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  board.fill(' ');
  std::istringstream input(std::string(data + 1, data + size));
  TailBuffer output;
  std::streambuf* saved_in = std::cin.rdbuf(input.rdbuf());
  std::streambuf* saved_out = std::cout.rdbuf(&output);
  std::cin.clear();
  if (data[0] == '1') {
    computer_vs_player();
  } else {
    player_vs_player();
  }
  std::cin.rdbuf(saved_in);
  std::cout.rdbuf(saved_out);
  check_end(output.tail());
  return 0;
}
