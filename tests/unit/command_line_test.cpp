#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "computer.h"
#include "console_fixture.h"
#include "moves.h"

namespace {

// The menu and the answer to a mode that is not one: the game, played.
const char* const kGame =
    "1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\nPlease Select Valid Game "
    "Mode.\n";

// A command line, and what the program must write and return for it, with
// "3" typed at the menu where it plays (the usage is checked on its own),
// and the computer's level that it leaves.
struct CommandLineCase {
  const char* name;
  std::vector<const char*> arguments;  // after the program's own name
  int status;
  const char* output;
  std::string errors;
  ComputerLevel level = ComputerLevel::easy;
};

// The end of the line that refuses a level, after what is wrong.
const std::string kLevels = "easy, medium or impossible\n";  // NOLINT(cert-err58-cpp)

// Names the case in GoogleTest's messages.
void PrintTo(const CommandLineCase& tested, std::ostream* stream) { *stream << tested.name; }

class CommandLineTest : public ErrorStreamTest,
                        public ::testing::WithParamInterface<CommandLineCase> {
 protected:
  // Runs the program with the arguments given, argv ending with a null
  // pointer as main gets it; returns its exit status.
  static int run(std::vector<const char*> arguments, bool named = true) {
    if (named) {
      arguments.insert(arguments.begin(), "tictactoe");
    }
    const int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return run_command_line(count, arguments.data());
  }
};

TEST_P(CommandLineTest, WritesAndReturnsWhatTheArgumentsAskFor) {
  type("3\n");
  EXPECT_EQ(run(GetParam().arguments), GetParam().status);
  if (GetParam().output != nullptr) {
    EXPECT_EQ(output(), GetParam().output);
  }
  EXPECT_EQ(take_errors(), GetParam().errors);
  EXPECT_EQ(computer_level, GetParam().level);
}

// The usage: the command's forms, what the program does, the options with
// the levels, and how input ends on each system, in lines of at most 80
// columns.
TEST_F(CommandLineTest, UsageTellsTheOptionsAndHowInputEnds) {
  ASSERT_EQ(run({"--help"}), 0);
  const std::string usage = output();
  EXPECT_EQ(usage.rfind("Usage: tictactoe [--play-on] [--computer LEVEL]\n"
                        "       tictactoe [--play-on] --host [PORT]\n"
                        "       tictactoe [--play-on] --join HOST[:PORT] CODE\n"
                        "       tictactoe --help | --version\n",
                        0),
            0U)
      << usage;
  for (const char* told :
       {"noughts and crosses", "\n  --play-on ", "\n  --computer LEVEL ", "easy", "medium",
        "impossible", "\n  --host [PORT] ", "\n  --join HOST[:PORT] CODE\n", "\n  --help ",
        "\n  --version ", "Ctrl-D", "Ctrl-Z"}) {
    EXPECT_NE(usage.find(told), std::string::npos) << told << " is not in:\n" << usage;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80U) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"None", {}, 0, kGame, ""},
        CommandLineCase{"Help", {"--help"}, 0, nullptr, ""},
        CommandLineCase{"Version", {"--version"}, 0, "tictactoe " TICTACTOE_VERSION "\n", ""},
        CommandLineCase{"Unknown",
                        {"-v"},
                        2,
                        "",
                        "tictactoe: unexpected argument '-v'; try 'tictactoe --help'\n"},
        CommandLineCase{"UnknownFirst",
                        {"--helps", "--help"},
                        2,
                        "",
                        "tictactoe: unexpected argument '--helps'; try 'tictactoe --help'\n"},
        CommandLineCase{"AfterHelp",
                        {"--help", "x"},
                        2,
                        "",
                        "tictactoe: unexpected argument 'x'; try 'tictactoe --help'\n"},
        CommandLineCase{"AfterVersion",
                        {"--version", "--help"},
                        2,
                        "",
                        "tictactoe: unexpected argument '--help'; try 'tictactoe --help'\n"},
        CommandLineCase{
            "Empty", {""}, 2, "", "tictactoe: unexpected argument ''; try 'tictactoe --help'\n"},
        CommandLineCase{"Easy", {"--computer", "easy"}, 0, kGame, "", ComputerLevel::easy},
        CommandLineCase{"Medium", {"--computer=medium"}, 0, kGame, "", ComputerLevel::medium},
        CommandLineCase{
            "Impossible", {"--computer", "impossible"}, 0, kGame, "", ComputerLevel::impossible},
        CommandLineCase{
            "NoLevel", {"--computer"}, 2, "", "tictactoe: --computer needs a level: " + kLevels},
        CommandLineCase{"EmptyLevel",
                        {"--computer="},
                        2,
                        "",
                        "tictactoe: --computer needs a level: " + kLevels},
        CommandLineCase{"UnknownLevel",
                        {"--computer", "hard"},
                        2,
                        "",
                        "tictactoe: unknown level 'hard'; --computer takes " + kLevels},
        CommandLineCase{"CapitalLevel",
                        {"--computer=Easy"},
                        2,
                        "",
                        "tictactoe: unknown level 'Easy'; --computer takes " + kLevels},
        CommandLineCase{"LevelTwice",
                        {"--computer", "medium", "--computer=medium"},
                        2,
                        "",
                        "tictactoe: --computer is given twice; it takes one level: " + kLevels,
                        ComputerLevel::medium},
        CommandLineCase{"PlayOnTwice",
                        {"--play-on", "--computer", "easy", "--play-on"},
                        2,
                        "",
                        "tictactoe: unexpected argument '--play-on'; try 'tictactoe --help'\n"},
        CommandLineCase{"AfterLevel",
                        {"--computer", "easy", "--help"},
                        2,
                        "",
                        "tictactoe: unexpected argument '--help'; try 'tictactoe --help'\n"}),
    CaseName());

// A host that calls main with no arguments at all, not even the program's
// name, as the web page's does, gets the game.
TEST_F(CommandLineTest, NoArgumentsAtAllPlayTheGame) {
  type("3\n");
  EXPECT_EQ(run({}, false), 0);
  EXPECT_EQ(output(), kGame);
}

// --play-on, before or after the level, plays games in a row at that
// level: "3" typed at the menu, then the end of input, ends them with the
// final score.
class PlayOnTest : public CommandLineTest {
 protected:
  // Runs the program with arguments and checks that it played the games in
  // a row at level.
  void expect_games_in_a_row(const std::vector<const char*>& arguments, ComputerLevel level) {
    computer_level = ComputerLevel::easy;
    clear_output();
    type("3\n");
    EXPECT_EQ(run(arguments), 0);
    const std::string out = output();
    EXPECT_EQ(out.rfind(std::string(kGame) + "X 0 ", 0), 0U) << out;
    EXPECT_NE(out.find("\nPress Enter to play again;"), std::string::npos) << out;
    EXPECT_NE(out.find("\nFinal score: X 0 "), std::string::npos) << out;
    EXPECT_EQ(computer_level, level);
  }
};

TEST_F(PlayOnTest, PlaysGamesInARowAtTheLevelGiven) {
  expect_games_in_a_row({"--play-on"}, ComputerLevel::easy);
  expect_games_in_a_row({"--play-on", "--computer", "impossible"}, ComputerLevel::impossible);
  expect_games_in_a_row({"--computer=medium", "--play-on"}, ComputerLevel::medium);
}

// The usage or the version that cannot be written: status 1 and the line
// that says why, as for the game.
TEST_F(CommandLineTest, UnwritableTextEndsWithStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    FullDevice device(0);
    std::cout.rdbuf(&device);
    EXPECT_EQ(run({option}), 1);
    EXPECT_EQ(take_errors(),
              std::string("tictactoe: cannot write the game: ") + std::strerror(ENOSPC) + "\n");
  }
}

}  // namespace
