#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "board.h"
#include "console.h"
#include "console_fixture.h"
#include "game.h"
#include "score.h"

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

TEST_F(GameTest, ComputerGameEndsByTheRulesWhateverTheComputerDraws) {
  std::string outcomes;
  for (std::time_t second = 0; second < 200; ++second) {
    SCOPED_TRACE("clock at second " + std::to_string(second));
    set_clock(second);
    board.fill(' ');
    clear_output();
    type("Ann 1 2 3 4 5 6 7 8 9");
    computer_vs_player();
    expect_board_sound();
    const char outcome = check_winner();
    EXPECT_TRUE(ends_with(output(), closing_line(outcome))) << output();
    if (outcomes.find(outcome) == std::string::npos) {
      outcomes += outcome;
    }
  }
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, "DOX") << "every ending is met over these seconds";
}

// A computer game begun on a board where the ending does not depend on the
// cells the computer draws.
struct Ending {
  const char* name;
  const char* board;
  const char* typed;
  char outcome;
};

// Shows a case by its name in test listings.
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class ComputerGameEndingTest : public GameTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // Returns the drawing of the board as it stands.
  std::string drawing() {
    const std::string before = output();
    clear_output();
    show_board();
    std::string drawn = output();
    clear_output();
    std::cout << before;
    return drawn;
  }

  // Checks how the game ended: a win on a freshly drawn final board, a draw
  // below the ninth entry with the full board never drawn.
  void expect_closing(char outcome) {
    const std::string final_board = drawing();
    if (outcome == 'D') {
      EXPECT_TRUE(ends_with(output(), "Select Your Position (1 - 9):Game is Draw.\n")) << output();
      EXPECT_EQ(output().find(final_board), std::string::npos) << output();
    } else {
      EXPECT_TRUE(ends_with(output(), final_board + closing_line(outcome))) << output();
    }
  }
};

TEST_P(ComputerGameEndingTest, EndsTheSameAtEverySecond) {
  const Ending& ending = GetParam();
  for (std::time_t second = 0; second < 50; ++second) {
    SCOPED_TRACE("clock at second " + std::to_string(second));
    set_clock(second);
    set_board(ending.board);
    clear_output();
    type(ending.typed);
    computer_vs_player();
    ASSERT_EQ(check_winner(), ending.outcome);
    expect_closing(ending.outcome);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ComputerGameEndingTest,
    ::testing::Values(
        // Ann takes 3; either cell left completes a diagonal or the middle column for O.
        Ending{"ComputerWins", "   XOXXOO", "Ann 3", 'O'},
        Ending{"PersonWins", "XX OO    ", "Ann 3", 'X'},
        // The computer takes 1 or 9, Ann the other with her ninth move: no line.
        Ending{"DrawAtTheNinthMove", " XOOXXXO ", "Ann 1 9", 'D'}),
    CaseName());

// A whole game, typed at the menu, whose output fails at every character in
// turn.
struct UnwritableGame {
  const char* name;
  const char* typed;
};

class UnwritableOutputTest : public ErrorStreamTest,
                             public ::testing::WithParamInterface<UnwritableGame> {
 protected:
  // Plays the game on a device with room for the given number of
  // characters. Where the output failed, the game must stop there with exit
  // status 1 and one line on standard error, and read nothing more; where
  // all of it fitted, it must be played out with status 0.
  void expect_stop_where_output_fails(std::size_t room) {
    board.fill(' ');
    type(GetParam().typed);
    FullDevice device(room);
    std::cout.rdbuf(&device);
    const int status = play_from_menu();
    if (!device.refused()) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(take_errors(), "");
      return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(take_errors(),
              std::string("tictactoe: cannot write the game: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(input_read(), device.read_at_refusal());
  }
};

TEST_P(UnwritableOutputTest, StopsAtTheFailedWriteWithStatusOne) {
  type(GetParam().typed);
  ASSERT_EQ(play_from_menu(), 0);
  const std::size_t length = output().size();
  for (std::size_t room = 0; room <= length; ++room) {
    SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(length));
    expect_stop_where_output_fails(room);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, UnwritableOutputTest,
    ::testing::Values(UnwritableGame{"TwoPlayerWin", "2\nAnn\nBob\n1\n4\n2\n5\n3\n"},
                      UnwritableGame{"ComputerGame", "1\nAnn\n1\n2\n3\n4\n5\n6\n7\n8\n9\n"},
                      UnwritableGame{"BadMode", "3\n"}),
    CaseName());

// An output device that fails by throwing an error of its own.
class BrokenDevice : public std::streambuf {
 protected:
  int_type overflow(int_type /*ch*/) override { throw std::runtime_error("broken device"); }
};

// Only a failed write of the stream's own is reported as one: any other
// error passes through as it came.
TEST_F(ErrorStreamTest, OtherErrorsPassThroughUnreported) {
  type("2\nAnn\nBob\n");
  BrokenDevice device;
  std::cout.rdbuf(&device);
  EXPECT_THROW(play_from_menu(), std::runtime_error);
  EXPECT_EQ(take_errors(), "");
}

// Games in a row: a two-player win, then a draw, each answered by Enter,
// and then a way to leave, with the lines that must follow the draw's
// score, and the final score.
struct Leaving {
  const char* name;
  const char* typed;  // after the draw
  const char* shown;  // after the draw's score and the question
  Score final_score;
};

// Shows a case by its name in test listings.
void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class PlayOnTest : public GameTest, public ::testing::WithParamInterface<Leaving> {
 protected:
  // The line of the score given, as this console shows it.
  static std::string line_of(const Score& score) {
    return score_line(score, console_takes_utf8()) + "\n";
  }

  // The question after each game.
  static std::string question() {
    return "Press Enter to play again; to leave, type q and Enter, or " +
           std::string(end_of_input_keys()) + ".\n";
  }
};

// Ann wins the first game on the top row, with words left on the line of
// her last move; the second is drawn.
const char* const kWinThenDraw =
    "2\nAnn\nBob\n1\n4\n2\n5\n3 left over\n\n2\nAnn\nBob\n1\n2\n3\n5\n4\n6\n8\n7\n9\n";

TEST_P(PlayOnTest, ScoresEachGameAndLeavesAsAsked) {
  const Leaving& leaving = GetParam();
  type(std::string(kWinThenDraw) + leaving.typed);
  ASSERT_EQ(play_on_from_menu(), 0);
  const std::string out = output();
  const std::string menu = "1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n";
  const std::string first_end = "AnnWon The Game.\n" + line_of(Score{1, 0, 0}) + question() + menu;
  EXPECT_NE(out.find(first_end), std::string::npos) << out;
  // The score and the question, where the case shows them again.
  std::string shown = leaving.shown;
  for (const auto& [mark, text] :
       {std::pair<std::string, std::string>{"SCORE\n", line_of(leaving.final_score)},
        {"ASK\n", question()}}) {
    const std::size_t at = shown.find(mark);
    if (at != std::string::npos) {
      shown.replace(at, mark.size(), text);
    }
  }
  const std::string second_end = "Game is Draw.\n" + line_of(Score{1, 1, 0}) + question() + shown +
                                 "Final score: " + line_of(leaving.final_score);
  EXPECT_TRUE(ends_with(out, second_end)) << out;
  EXPECT_LE(question().size(), 81U) << "the question must fit a terminal of 80 columns";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayOnTest,
    ::testing::Values(Leaving{"ByQ", "q\n", "", Score{1, 1, 0}},
                      Leaving{"ByQuitInCapitals", "  QUIT\n", "", Score{1, 1, 0}},
                      Leaving{"ByEndOfInput", "", "", Score{1, 1, 0}},
                      Leaving{"AfterALineAskedAgain", "again\nq\n", "ASK\n", Score{1, 1, 0}},
                      Leaving{"ByEndOfInputMidGame", "\n2\nAnn\n",
                              "1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n"
                              "Enter X Player Name:Enter O Player Name;\n",
                              Score{1, 1, 0}},
                      Leaving{"AfterABadMode", "\nnone\nq\n",
                              "1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n"
                              "Please Select Valid Game Mode.\nSCORE\nASK\n",
                              Score{1, 1, 0}}),
    CaseName());

}  // namespace
