#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board.h"
#include "test_clock.h"

// Names each case of a parameter table by the table's name field.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& case_info) const {
    return case_info.param.name;
  }
};

// Returns how many characters of standard input have been read so far.
inline std::streamoff input_read() {
  return std::cin.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
}

// Gives each test an empty board and a clock at second 0, and puts the
// console in memory: std::cin reads from what the test types, std::cout
// writes into a string.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.fill(' ');
    set_clock(0);
    saved_in_ = std::cin.rdbuf(input_.rdbuf());
    saved_out_ = std::cout.rdbuf(output_.rdbuf());
    std::cin.clear();
  }

  void TearDown() override {
    std::cin.rdbuf(saved_in_);
    std::cout.rdbuf(saved_out_);
    std::cin.clear();
    std::cout.exceptions(std::ios::goodbit);
    std::cout.clear();
  }

  // Makes text the whole of what standard input will deliver, from a
  // stream that has not failed.
  void type(const std::string& text) {
    input_.str(text);
    input_.clear();
    std::cin.clear();
  }

  // Forgets what has been written to standard output.
  void clear_output() { output_.str(""); }

  // Returns everything written to standard output so far.
  std::string output() const { return output_.str(); }

  // Places marks from a nine-character picture of the board, row by row.
  static void set_board(const std::string& cells) {
    ASSERT_EQ(cells.size(), board.size());
    std::copy(cells.begin(), cells.end(), board.begin());
  }

  // Returns the board as a nine-character picture, row by row.
  static std::string board_cells() { return {board.begin(), board.end()}; }

 private:
  std::istringstream input_;
  std::ostringstream output_;
  std::streambuf* saved_in_ = nullptr;
  std::streambuf* saved_out_ = nullptr;
};
