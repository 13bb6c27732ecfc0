#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "board.h"
#include "console_fixture.h"
#include "game.h"

namespace {

// Returns true when text ends with suffix.
bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns true when text ends with one of the given endings.
template <std::size_t N>
bool ends_with_any(const std::string& text, const std::array<const char*, N>& endings) {
  return std::any_of(endings.begin(), endings.end(),
                     [&text](const char* ending) { return ends_with(text, ending); });
}

// The marks on the board must stay as play makes them: only ' ', 'X' and 'O',
// with as many X as O or one X more.
void expect_board_sound() {
  EXPECT_EQ(count_board(' ') + count_board('X') + count_board('O'), 9);
  const int lead = count_board('X') - count_board('O');
  EXPECT_TRUE(lead == 0 || lead == 1) << "X leads O by " << lead;
}

const std::array<const char*, 4> kCutEndings = {"Enter X Player Name:\n", "Enter O Player Name;\n",
                                                "Enter Your Name:\n",
                                                "Select Your Position (1 - 9):\n"};

class GameTest : public ConsoleTest {
 protected:
  // Plays game once for every prefix of script, as if input ended there,
  // and checks that each game stops on a fresh line with a sound board.
  template <std::size_t N>
  void play_every_cut(void (*game)(), const std::string& script,
                      const std::array<const char*, N>& final_messages) {
    for (std::size_t length = 0; length <= script.size(); ++length) {
      SCOPED_TRACE("input cut after " + std::to_string(length) + " characters");
      board.fill(' ');
      std::cin.clear();
      clear_output();
      type(script.substr(0, length));
      game();
      const std::string out = output();
      EXPECT_TRUE(ends_with_any(out, kCutEndings) || ends_with_any(out, final_messages)) << out;
      expect_board_sound();
    }
  }
};

TEST_F(GameTest, TwoPlayerGameStopsWhereverInputEnds) {
  play_every_cut(player_vs_player, "Ann Bob\n1\nx\n4\n0\n2\n5\n3\n",
                 std::array<const char*, 1>{"AnnWon The Game.\n"});
}

TEST_F(GameTest, TwoPlayerDrawStopsWhereverInputEnds) {
  play_every_cut(player_vs_player, "Ann\nBob\n1\n2\n3\n5\n4\n6\n8\n7\n9\n",
                 std::array<const char*, 1>{"Game is Draw.\n"});
}

TEST_F(GameTest, ComputerGameStopsWhereverInputEnds) {
  play_every_cut(computer_vs_player, "Ann\n1 2 3 4 5 6 7 8 9\n",
                 std::array<const char*, 3>{"Ann Won The Game!\n", "Computer Won The Game.\n",
                                            "Game is Draw.\n"});
}

TEST_F(GameTest, EndAtFirstNamePromptWritesOnlyALineEnd) {
  type("");
  player_vs_player();
  EXPECT_EQ(output(), "Enter X Player Name:\n");
  type("");
  clear_output();
  std::cin.clear();
  computer_vs_player();
  EXPECT_EQ(output(), "Enter Your Name:\n");
}

// Returns the last line that the game against Ann must write for an outcome.
std::string closing_line(char outcome) {
  switch (outcome) {
    case 'X': return "Ann Won The Game!\n";
    case 'O': return "Computer Won The Game.\n";
    case 'D': return "Game is Draw.\n";
    default: return "no outcome";
  }
}

TEST_F(GameTest, ComputerGameAlwaysEndsWhenEveryPositionIsOffered) {
  for (int game = 0; game < 20; ++game) {
    SCOPED_TRACE(game);
    board.fill(' ');
    clear_output();
    type("Ann 1 2 3 4 5 6 7 8 9");
    computer_vs_player();
    expect_board_sound();
    EXPECT_TRUE(ends_with(output(), closing_line(check_winner()))) << output();
  }
}

}  // namespace
