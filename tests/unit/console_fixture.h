#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "board.h"
#include "moves.h"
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

// Gives each test an empty board, the computer at easy and a clock at
// second 0, and puts the console in memory: std::cin reads from what the
// test types, std::cout writes into a string.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.fill(' ');
    computer_level = ComputerLevel::easy;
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

// An output device with room for a given number of characters, which
// refuses every one after them as a full disk does, and notes how much of
// the input had been read when it first refused one.
class FullDevice : public std::streambuf {
 public:
  explicit FullDevice(std::size_t room) : room_(room) {}

  // Returns true once a character has been refused.
  [[nodiscard]] bool refused() const { return read_at_refusal_ >= 0; }

  // Returns how much of the input had been read at the first refusal.
  [[nodiscard]] std::streamoff read_at_refusal() const { return read_at_refusal_; }

 protected:
  int_type overflow(int_type ch) override {
    if (written_ < room_) {
      ++written_;
      return traits_type::not_eof(ch);
    }
    if (!refused()) {
      read_at_refusal_ = input_read();
    }
    errno = ENOSPC;
    return traits_type::eof();
  }

 private:
  std::size_t room_;
  std::size_t written_ = 0;
  std::streamoff read_at_refusal_ = -1;
};

// Puts standard error in memory too, for the line on a failed write.
class ErrorStreamTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    saved_err_ = std::cerr.rdbuf(errors_.rdbuf());
  }

  void TearDown() override {
    std::cerr.rdbuf(saved_err_);
    ConsoleTest::TearDown();
  }

  // Returns what has been written to standard error, and forgets it.
  std::string take_errors() {
    std::string errors = errors_.str();
    errors_.str("");
    return errors;
  }

 private:
  std::ostringstream errors_;
  std::streambuf* saved_err_ = nullptr;
};
